; Setup.exe: installs Care Depot for the current user, no administrator needed.
; The build passes VERSION (x.y.z), OUTFILE, BIN_DIR, CATALOGUE, MEDIA_DIR and
; LOCAL_PAGE, and ICON and SIDEBAR (the welcome and finish pages' picture) when the
; product's artwork is there.
; A 64-bit installer for the 64-bit programs: it also runs where Windows (or
; Wine) has no 32-bit layer.
Target amd64-unicode
; The file is named Setup.exe on purpose: that is what users look for. Its
; manifest asks for the user's own rights, so no elevation shim applies.
!pragma warning disable 9000
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh

!define PRODUCT "Care Depot"
!define PUBLISHER "Tinker Marsh Works"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\CareDepot"
!define MENU_FOLDER "$SMPROGRAMS\${PRODUCT}"
!define DEFAULT_FOLDER "C:\Cuddlebug"
; What Setup itself places in the folder; `companion install` lists them as
; the installation's, so the uninstaller removes them and nothing else.
!define PLACED "--placed CareDepot.exe --placed companion.exe --placed catalogue.exe --placed Index.html \
  --placed Uninstall.exe"

; Silent exit codes besides NSIS's own 1 (cancelled) and 2 (aborted).
!define EXIT_FOLDER_NOT_EMPTY 3  ; the folder holds files of its own
!define EXIT_FOLDER_UNUSABLE 4   ; outside the ANSI code page, too long, or holding a file Setup would replace

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "${DEFAULT_FOLDER}"
; An existing installation is where an upgrade goes by default.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 ${PUBLISHER}"
VIAddVersionKey /LANG=1033 "OriginalFilename" "Setup.exe"

!ifdef ICON
  !define MUI_ICON "${ICON}"
  !define MUI_UNICON "${ICON}"
!endif
!ifdef SIDEBAR
  !define MUI_WELCOMEFINISHPAGE_BITMAP "${SIDEBAR}"
  !define MUI_UNWELCOMEFINISHPAGE_BITMAP "${SIDEBAR}"
!endif
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "Setup installs ${PRODUCT} ${VERSION}, the background server that keeps your pet: its \
  statistics, money and objects, its panels and the demo pictures, photos and sound.$\r$\n$\r$\nAn earlier \
  installation is updated in place, and your pet is kept.$\r$\n$\r$\nClick Next to continue."
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT}"
!define MUI_FINISHPAGE_RUN_FUNCTION StartServer
!insertmacro MUI_PAGE_FINISH

UninstPage custom un.ConfirmCreate un.ConfirmLeave
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "English"

Var Registered    ; InstallLocation of the installation the Apps entry names
Var Upgrading     ; 1: the folder already holds an installation
Var LaidOut       ; 1: this run has begun to write into the folder
Var Problem       ; why the folder cannot be used, or ""
Var Foreign       ; 1: the folder holds files that are no installation's

; Runs a companion subcommand hidden; its exit code is left in $0.
!macro Companion PROGRAM ARGS
  nsExec::ExecToLog '"${PROGRAM}" ${ARGS}'
  Pop $0
!macroend

; One Start-menu entry per panel, named by its caption, and what opens it.
!macro PanelShortcuts DO
  !insertmacro ${DO} "Statistics" "stats"
  !insertmacro ${DO} "Shop" "shop"
  !insertmacro ${DO} "Owned Items" "use"
  !insertmacro ${DO} "Info Book" "info"
  !insertmacro ${DO} "Photo Album" "photo"
  !insertmacro ${DO} "Credits" "credits"
!macroend
!macro CreatePanelShortcut CAPTION PANEL
  CreateShortCut "${MENU_FOLDER}\${CAPTION}.lnk" "$INSTDIR\companion.exe" "open ${PANEL}" "$INSTDIR\CareDepot.exe" 0 \
    SW_SHOWMINIMIZED
!macroend
!macro DeletePanelShortcut CAPTION PANEL
  Delete "${MENU_FOLDER}\${CAPTION}.lnk"
!macroend

!macro DeleteEntries
  Delete "${MENU_FOLDER}\Start ${PRODUCT}.lnk"
  Delete "${MENU_FOLDER}\${PRODUCT}.lnk"  ; the start entry's earlier name
  !insertmacro PanelShortcuts DeletePanelShortcut
  Delete "${MENU_FOLDER}\Uninstall ${PRODUCT}.lnk"
  RMDir "${MENU_FOLDER}"
!macroend

Function .onInit
  ; The companion and the demo content go to a scratch folder first: they
  ; check the chosen folder before anything is written to it.
  InitPluginsDir
  SetOutPath "$PLUGINSDIR"
  File "${BIN_DIR}\companion.exe"
  SetOutPath "$PLUGINSDIR\demo"
  File /r "${MEDIA_DIR}\*.*"
  File "${CATALOGUE}"
  ReadRegStr $Registered HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} ${Silent}
    Call CheckFolder
    ${If} $Problem != ""
      SetErrorLevel ${EXIT_FOLDER_UNUSABLE}
      Quit
    ${ElseIf} $Foreign == 1
      SetErrorLevel ${EXIT_FOLDER_NOT_EMPTY}
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

; Sets $Problem, $Foreign and $Upgrading for $INSTDIR; writes nothing.
Function CheckFolder
  StrCpy $Problem ""
  StrCpy $Foreign 0
  StrCpy $Upgrading 0
  ; The server and the panels use the ANSI code page: a name they cannot spell
  ; would reach them changed. WC_NO_BEST_FIT_CHARS, and whether the default
  ; character had to stand in.
  System::Call 'kernel32::WideCharToMultiByte(i 0, i 0x400, w "$INSTDIR", i -1, m .r1, i ${NSIS_MAX_STRLEN}, \
    p 0, *i 0 r2) i .r3'
  ${If} $2 != 0
  ${OrIf} $3 == 0
    StrCpy $Problem "The folder name $INSTDIR has characters that the programs cannot use (they work in the \
      system's ANSI code page). Choose a folder whose name has none."
    Return
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\install.log"
  ${OrIf} ${FileExists} "$INSTDIR\Data\catalogue.bin"
  ${OrIf} $INSTDIR == $Registered
    StrCpy $Upgrading 1
  ${ElseIf} ${FileExists} "$INSTDIR\*.*"
    FindFirst $1 $2 "$INSTDIR\*.*"
    ${DoWhile} $2 != ""
      ${If} $2 != "."
      ${AndIf} $2 != ".."
        StrCpy $Foreign 1
        ${Break}
      ${EndIf}
      FindNext $1 $2
    ${Loop}
    FindClose $1
  ${EndIf}
  ; Lengths and files Setup would write over, as `companion install` sees them.
  nsExec::ExecToStack '"$PLUGINSDIR\companion.exe" install "$INSTDIR" --catalogue "$PLUGINSDIR\demo\catalogue.bin" \
    --media "$PLUGINSDIR\demo" ${PLACED} --check'
  Pop $0
  Pop $1
  ${If} $0 != 0
    StrCpy $Problem "$INSTDIR cannot take the installation:$\r$\n$1"
  ${EndIf}
FunctionEnd

Function DirectoryLeave
  Call CheckFolder
  ${If} $Problem != ""
    MessageBox MB_OK|MB_ICONSTOP "$Problem"
    Abort
  ${EndIf}
  ${If} $Foreign == 1
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "$INSTDIR already holds files that are not Care Depot's. \
      Install into it anyway? Your files are kept: none is replaced, and uninstalling removes only what Setup \
      added." IDYES +2
    Abort
  ${EndIf}
FunctionEnd

Function StartServer
  nsExec::Exec '"$INSTDIR\companion.exe" start'
  Pop $0
  ${If} $0 != 0
    MessageBox MB_OK|MB_ICONEXCLAMATION "${PRODUCT} did not start (companion start ended with exit code $0)."
  ${EndIf}
FunctionEnd

; After a failure: what this run wrote goes again. An earlier installation in
; the folder is left as it is. A failed `companion install` has removed what it
; made itself, and left no list.
Function .onInstFailed
  ${If} $LaidOut == 1
  ${AndIf} $Upgrading == 0
  ${AndIf} ${FileExists} "$INSTDIR\install.log"
    !insertmacro Companion "$PLUGINSDIR\companion.exe" 'uninstall "$INSTDIR" --keep-settings --inside-only'
  ${EndIf}
FunctionEnd

Section "${PRODUCT}"
  ; A running server holds its program open and would write its state over
  ; the new installation's when it closes later: close it (it saves) first,
  ; whichever folder it runs from. Exit code 2: none runs.
  !insertmacro Companion "$PLUGINSDIR\companion.exe" "quit"
  ${If} $0 != 0
  ${AndIf} $0 != 2
    SetErrorLevel 2
    Abort "The running ${PRODUCT} server could not be closed (exit code $0)."
  ${EndIf}

  ; One installation at a time: another folder moves it. The old uninstaller
  ; runs from a copy and is waited for (_?=), keeping the pet.
  ${If} $Registered != ""
  ${AndIf} $Registered != $INSTDIR
  ${AndIf} ${FileExists} "$Registered\Uninstall.exe"
    DetailPrint "Moving the installation from $Registered"
    CreateDirectory "$PLUGINSDIR\old"
    CopyFiles /SILENT "$Registered\Uninstall.exe" "$PLUGINSDIR\old"
    ExecWait '"$PLUGINSDIR\old\Uninstall.exe" /S /KEEPPET _?=$Registered' $0
    ${If} $0 != 0
      SetErrorLevel 2
      Abort "The installation in $Registered could not be removed (exit code $0)."
    ${EndIf}
  ${EndIf}

  ; The companion lays out the folder, the demo content and the settings,
  ; keeping an existing pet, and lists what it made.
  StrCpy $LaidOut 1
  !insertmacro Companion "$PLUGINSDIR\companion.exe" 'install "$INSTDIR" --catalogue \
    "$PLUGINSDIR\demo\catalogue.bin" --media "$PLUGINSDIR\demo" ${PLACED}'
  ${If} $0 != 0
    SetErrorLevel 2
    Abort "companion install failed with exit code $0"
  ${EndIf}
  ; The pet moved, and the server's daily backups of it move with it (into
  ; the folder the install made, so uninstall still removes that folder).
  ${If} $Registered != ""
  ${AndIf} $Registered != $INSTDIR
  ${AndIf} ${FileExists} "$Registered\Backups\*.*"
  ${AndIfNot} ${FileExists} "$INSTDIR\Backups\*.*"
    Rename "$Registered\Backups" "$INSTDIR\Backups"
    RMDir "$Registered"
  ${EndIf}

  SetOutPath "$INSTDIR"
  File "${BIN_DIR}\CareDepot.exe"
  File "${BIN_DIR}\companion.exe"
  File "${BIN_DIR}\catalogue.exe"
  File "/oname=Index.html" "${LOCAL_PAGE}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  !insertmacro DeleteEntries
  CreateDirectory "${MENU_FOLDER}"
  CreateShortCut "${MENU_FOLDER}\Start ${PRODUCT}.lnk" "$INSTDIR\companion.exe" "start" "$INSTDIR\CareDepot.exe" 0 \
    SW_SHOWMINIMIZED
  !insertmacro PanelShortcuts CreatePanelShortcut
  CreateShortCut "${MENU_FOLDER}\Uninstall ${PRODUCT}.lnk" "$INSTDIR\Uninstall.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\CareDepot.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; ---- The uninstaller.

Var Mode          ; full: the registered installation; keep: the same, keeping the pet (/KEEPPET, a move);
                  ; other: a folder that is no longer the registered installation
Var ExportBox
Var ExportWanted

Function un.onInit
  ReadRegStr $Registered HKCU "${UNINSTALL_KEY}" "InstallLocation"
  StrCpy $ExportWanted 0
  ${If} $Registered != ""
  ${AndIf} $Registered != $INSTDIR
    StrCpy $Mode other
  ${Else}
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/KEEPPET" $1
    ${If} ${Errors}
      StrCpy $Mode full
    ${Else}
      StrCpy $Mode keep
    ${EndIf}
  ${EndIf}
FunctionEnd

Function un.ConfirmCreate
  !insertmacro MUI_HEADER_TEXT "Uninstall ${PRODUCT}" "Remove ${PRODUCT} from $INSTDIR."
  nsDialogs::Create 1018
  Pop $0
  ${If} $Mode == full
    ${NSD_CreateLabel} 0 0 100% 48u "${PRODUCT} will be removed from $INSTDIR, and your pet with it: its \
      statistics, money and objects are deleted. Files of your own in the folder are kept."
    Pop $0
    ${NSD_CreateCheckbox} 0 56u 100% 12u "&Export the pet to a backup in Documents first"
    Pop $ExportBox
    ${NSD_CreateLabel} 12u 70u 100% 24u "A backup can be brought back after installing again, with \
      companion import."
    Pop $0
  ${Else}
    ${NSD_CreateLabel} 0 0 100% 48u "The files of ${PRODUCT} will be removed from $INSTDIR. This folder is no \
      longer the installation in use ($Registered), so your pet and that installation are kept."
    Pop $0
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function un.ConfirmLeave
  ${If} $Mode == full
    ${NSD_GetState} $ExportBox $ExportWanted
  ${EndIf}
FunctionEnd

; Exports the pet to a backup file in Documents that does not exist yet.
Function un.ExportPet
  StrCpy $1 "$DOCUMENTS\${PRODUCT} pet.json"
  StrCpy $2 1
  ${DoWhile} ${FileExists} $1
    IntOp $2 $2 + 1
    StrCpy $1 "$DOCUMENTS\${PRODUCT} pet ($2).json"
  ${Loop}
  !insertmacro Companion "$PLUGINSDIR\companion.exe" 'export "$1"'
  ${If} $0 == 0
    DetailPrint "Exported the pet to $1"
  ${Else}
    MessageBox MB_YESNO|MB_ICONEXCLAMATION "The pet could not be exported (exit code $0). Uninstall anyway, \
      deleting the pet?" IDYES +2
    Quit
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ; Run from a copy, so the companion in the folder can go too.
  InitPluginsDir
  ${IfNot} ${FileExists} "$INSTDIR\companion.exe"
    DetailPrint "No companion.exe in $INSTDIR: nothing of the installation to remove"
    RMDir "$INSTDIR"
    Goto entries
  ${EndIf}
  CopyFiles /SILENT "$INSTDIR\companion.exe" "$PLUGINSDIR"
  ${If} $Mode == full
    ${If} $ExportWanted == ${BST_CHECKED}
      ; Closed first, so the backup holds the state it saved last.
      !insertmacro Companion "$PLUGINSDIR\companion.exe" "quit"
      Call un.ExportPet
    ${EndIf}
    ; A running server is told not to save (tidy) and then closed, so it
    ; writes nothing back after the settings are gone. Exit code 2: none runs.
    !insertmacro Companion "$PLUGINSDIR\companion.exe" "tidy"
    ${If} $0 == 0
      !insertmacro Companion "$PLUGINSDIR\companion.exe" "quit"
    ${EndIf}
    !insertmacro Companion "$PLUGINSDIR\companion.exe" 'uninstall "$INSTDIR"'
  ${ElseIf} $Mode == keep
    !insertmacro Companion "$PLUGINSDIR\companion.exe" "quit"
    !insertmacro Companion "$PLUGINSDIR\companion.exe" 'uninstall "$INSTDIR" --keep-settings'
  ${Else}
    ; The server, the pet, the entries and the page belong to the installation in use.
    !insertmacro Companion "$PLUGINSDIR\companion.exe" 'uninstall "$INSTDIR" --keep-settings --inside-only'
  ${EndIf}
  ${If} $0 != 0
    SetErrorLevel 2
  ${EndIf}

entries:
  ${If} $Mode != other
    !insertmacro DeleteEntries
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${EndIf}
SectionEnd
