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
!include Sections.nsh
!include WinMessages.nsh


!define PRODUCT "Care Depot"
!define PUBLISHER "Tinker Marsh Works"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\CareDepot"
!define PET_KEY "Software\Tinker Marsh Works\Cuddlebug"
!define MENU_FOLDER "$SMPROGRAMS\${PRODUCT}"
!define DEFAULT_FOLDER "C:\Cuddlebug"
; Held by Setup and the uninstaller from start to finish: one at a time.
!define ONE_AT_A_TIME "Local\CareDepotSetup"
; What Setup itself places in the folder; `companion install` lists them as
; the installation's, so the uninstaller removes them and nothing else.
!define PLACED "--placed CareDepot.exe --placed companion.exe --placed catalogue.exe --placed Index.html \
  --placed Uninstall.exe"
; The sample pet's components, by their sections' order below (the main
; section places their files and entries with its own, so a failure undoes them too).
!define SECTION_PET 1
!define SECTION_PET_AT_SIGN_IN 2
!define PET_CLASS "CareDepotSamplePet"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "Care Depot Sample Pet"
!define SYNCHRONIZE 0x00100000
; The program files an upgrade in place replaces, kept until it is verified.
!macro ProgramFiles DO
  !insertmacro ${DO} "CareDepot.exe"
  !insertmacro ${DO} "companion.exe"
  !insertmacro ${DO} "catalogue.exe"
  !insertmacro ${DO} "SamplePet.exe"
  !insertmacro ${DO} "Index.html"
  !insertmacro ${DO} "Uninstall.exe"
  !insertmacro ${DO} "install.log"
  !insertmacro ${DO} "Data\catalogue.bin"
!macroend

; Exit codes besides NSIS's own 1 (cancelled). Each names one reason.
!define EXIT_FAILED 2            ; failed while installing: everything is as it was before
!define EXIT_FOLDER_NOT_EMPTY 3  ; the folder holds files that are not Care Depot's
!define EXIT_FOLDER_UNUSABLE 4   ; the folder cannot take an installation (see companion install --check)
!define EXIT_ANOTHER_SETUP 5     ; another Setup or uninstaller of Care Depot is running

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "${DEFAULT_FOLDER}"
; An existing installation is where an upgrade goes by default.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show
BrandingText "${PRODUCT} ${VERSION}"
; A file that cannot be written fails the installation, which is then undone.
AllowSkipFiles off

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

Var Registered    ; InstallLocation of the installation the Apps entry names
Var Earlier       ; an earlier installation of ours that this run moves away from, or ""
Var Upgrading     ; 1: the chosen folder already holds an installation of ours
Var Problem       ; why the folder cannot be used, or ""
Var Foreign       ; 1: the folder holds files that are no installation's
Var Changing      ; 1: this run has begun to change things, which a failure puts back
Var HadPet        ; 1: a pet was stored before this run
Var PetBackup     ; the pet's backup this run made, or ""
Var FinishNote    ; what the finish page adds: files of the owner's left behind
Var HadBackups    ; 1: the chosen folder held a Backups folder before this run
Var PetFiles      ; what companion install is told of the sample pet: placed, or dropped when unticked

!define MUI_WELCOMEPAGE_TEXT "Setup installs ${PRODUCT} ${VERSION}, the background server that keeps your pet: its \
  statistics, money and objects, its panels and the demo pictures, photos and sound.$\r$\n$\r$\nAn earlier \
  installation is updated, or moved to the folder you choose, and your pet is kept: Setup saves a backup of it \
  first.$\r$\n$\r$\nClick Next to continue."
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "${PRODUCT} ${VERSION} is installed in $INSTDIR.$FinishNote"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT}"
!define MUI_FINISHPAGE_RUN_FUNCTION StartServer
!define MUI_FINISHPAGE_SHOWREADME
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Start Sample Pet"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION StartSamplePet
!insertmacro MUI_PAGE_FINISH

UninstPage custom un.ConfirmCreate un.ConfirmLeave
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "English"

; Runs a companion hidden; its exit code is left in $0.
!macro Companion PROGRAM ARGS
  nsExec::ExecToLog '"${PROGRAM}" ${ARGS}'
  Pop $0
!macroend

; One Start-menu entry per panel, named by its caption, and what opens it:
; PanelShortcuts, written while building from the panel rows.
!include "${PANEL_SHORTCUTS}"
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
  Delete "${MENU_FOLDER}\Sample Pet.lnk"
  Delete "${MENU_FOLDER}\Uninstall ${PRODUCT}.lnk"
  RMDir "${MENU_FOLDER}"
!macroend

; Whether the sample pet's sign-in start is ours: it starts the pet of the
; installation in FOLDER, as Setup writes it. Another program's value of
; that name is left alone. Sets $1 to 1 or 0.
!macro IsOwnRunValue FOLDER
  ReadRegStr $1 HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${If} "${FOLDER}" != ""
  ${AndIf} $1 == '"${FOLDER}\SamplePet.exe"'
    StrCpy $1 1
  ${Else}
    StrCpy $1 0
  ${EndIf}
!macroend
!macro DeleteOwnRunValue FOLDER
  !insertmacro IsOwnRunValue "${FOLDER}"
  ${If} $1 == 1
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${EndIf}
!macroend

; A running sample pet holds its program open: it is asked to close, as its
; Quit does, and its process is waited for, so its program can be replaced.
!macro ClosePet
  FindWindow $1 "${PET_CLASS}"
  ${If} $1 != 0
    System::Call 'user32::GetWindowThreadProcessId(p r1, *i .r2) i'
    System::Call 'kernel32::OpenProcess(i ${SYNCHRONIZE}, i 0, i r2) p .r3'
    SendMessage $1 ${WM_CLOSE} 0 0 /TIMEOUT=5000
    ${If} $3 != 0
      System::Call 'kernel32::WaitForSingleObject(p r3, i 10000) i'
      System::Call 'kernel32::CloseHandle(p r3)'
    ${EndIf}
  ${EndIf}
!macroend

; One Setup or uninstaller at a time; the mutex lives as long as the process.
!macro OneAtATime
  System::Call 'kernel32::CreateMutexW(p 0, i 0, w "${ONE_AT_A_TIME}") p .r0 ?e'
  Pop $1
  ${If} $1 == 183  ; ERROR_ALREADY_EXISTS
    MessageBox MB_OK|MB_ICONEXCLAMATION "Another Setup or uninstaller of ${PRODUCT} is running. Let it finish, \
      then try again." /SD IDOK
    SetErrorLevel ${EXIT_ANOTHER_SETUP}
    Quit
  ${EndIf}
!macroend

; $0 in its full, normalised form (no "..", no trailing separator), as the
; system reads it; $0 is left as it was when the system cannot read it.
!macro FullPath
  System::Call 'kernel32::GetFullPathNameW(w r0, i ${NSIS_MAX_STRLEN}, w .r1, p 0) i .r2'
  ${If} $2 > 3
  ${AndIf} $2 < ${NSIS_MAX_STRLEN}
    StrCpy $0 $1
    StrCpy $1 $0 1 -1
    ${If} $1 == "\"
      StrCpy $0 $0 -1
    ${EndIf}
  ${EndIf}
!macroend

; The folder exactly as /D= gave it, into $0 ("" without one). NSIS itself
; would quietly replace a folder it finds unusable with the default one, or
; drop the characters it finds unfit. A quoted "/D=..." is read too.
Function GivenFolder
  System::Call 'kernel32::GetCommandLineW() w .r1'
  StrLen $2 $1
  IntOp $2 $2 - 4
  StrCpy $0 ""
  ${DoWhile} $2 >= 0
    StrCpy $3 $1 4 $2
    ${If} $3 S== ' /D='
    ${OrIf} $3 S== '"/D='
      StrCpy $4 $3 1
      IntOp $2 $2 + 4
      StrCpy $0 $1 "" $2
      ${If} $4 == '"'
        StrCpy $4 $0 1 -1
        ${If} $4 == '"'
          StrCpy $0 $0 -1
        ${EndIf}
      ${EndIf}
      ${Break}
    ${EndIf}
    IntOp $2 $2 - 1
  ${Loop}
FunctionEnd

Function .onInit
  !insertmacro OneAtATime
  ; The companion and the payload go to a scratch folder first: the companion
  ; checks the chosen folder before anything is written to it. The payload is
  ; laid out as an installation is, so files already laid out as we ship them
  ; can be told from the owner's.
  InitPluginsDir
  SetOutPath "$PLUGINSDIR"
  File "${BIN_DIR}\companion.exe"
  SetOutPath "$PLUGINSDIR\payload"
  File /r "${MEDIA_DIR}\*.*"
  File "/oname=Index.html" "${LOCAL_PAGE}"
  SetOutPath "$PLUGINSDIR\payload\Data"
  File "/oname=catalogue.bin" "${CATALOGUE}"
  SetOutPath "$PLUGINSDIR"
  ReadRegStr $Registered HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ; An owner who had the pet start at sign-in keeps that choice.
  !insertmacro IsOwnRunValue $Registered
  ${If} $1 == 1
    !insertmacro SelectSection ${SECTION_PET_AT_SIGN_IN}
  ${EndIf}
  ; The components for a silent run (the pages show them too).
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/NoSamplePet" $R1
  ${IfNot} ${Errors}
    !insertmacro UnselectSection ${SECTION_PET}
    !insertmacro UnselectSection ${SECTION_PET_AT_SIGN_IN}
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/SamplePetAtSignIn" $R1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SECTION_PET_AT_SIGN_IN}
  ${EndIf}
  Call GivenFolder
  ${If} $0 == ""
    StrCpy $0 $INSTDIR
  ${Else}
    StrCpy $INSTDIR $0  ; for the folder page; NSIS drops what it finds unfit
  ${EndIf}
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

; Asks the companion about the folder $0: $1 gets its exit code (0 usable, 3
; holds other files, 4 unusable), $2 what it said. The folder is asked about
; before the components are chosen: with the sample pet, as it is by default.
Function AskAboutFolder
  nsExec::ExecToStack '"$PLUGINSDIR\companion.exe" install "$0" --catalogue "$PLUGINSDIR\payload\Data\catalogue.bin" \
    --media "$PLUGINSDIR\payload" ${PLACED} --placed SamplePet.exe --check'
  Pop $1
  Pop $2
FunctionEnd

; Sets $Problem, $Foreign, $Upgrading and $Earlier for the folder $0, exactly
; as given; when it can be used, $INSTDIR becomes its normalised form. Writes
; nothing.
Function CheckFolder
  StrCpy $Problem ""
  StrCpy $Foreign 0
  StrCpy $Upgrading 0
  StrCpy $Earlier ""
  Call AskAboutFolder
  ${If} $1 == ${EXIT_FOLDER_NOT_EMPTY}
    StrCpy $Foreign 1
  ${ElseIf} $1 != 0
    StrCpy $Problem "$0 cannot take the installation:$\r$\n$2"
    Return
  ${EndIf}
  StrCpy $3 $2 7
  ${If} $3 == "earlier"
    StrCpy $Upgrading 1
  ${EndIf}
  !insertmacro FullPath
  StrCpy $INSTDIR $0
  ; The registered installation is moved away from only when it can be
  ; verified as ours; it is then removed by this Setup, not by its uninstaller.
  ${If} $Registered != ""
    StrCpy $0 $Registered
    !insertmacro FullPath
    ${If} $0 != $INSTDIR
      Call AskAboutFolder
      StrCpy $3 $2 7
      ${If} $1 == 0
      ${AndIf} $3 == "earlier"
        StrCpy $Earlier $0
      ${EndIf}
    ${EndIf}
  ${EndIf}
FunctionEnd

Function DirectoryLeave
  StrCpy $0 $INSTDIR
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

; The pet starts the server itself when none runs.
Function StartSamplePet
  ${If} ${FileExists} "$INSTDIR\SamplePet.exe"
    Exec '"$INSTDIR\SamplePet.exe"'
  ${EndIf}
FunctionEnd

; Before anything of an earlier installation changes: the registry as it is
; (to put back after a failure) and a backup of the pet in the daily backups'
; folder, which is kept.
Function SavePet
  StrCpy $HadPet 0
  StrCpy $PetBackup ""
  ClearErrors
  EnumRegValue $0 HKCU "${PET_KEY}" 0
  ${If} ${Errors}
    Return  ; no settings, no pet
  ${EndIf}
  nsExec::ExecToLog '"$SYSDIR\reg.exe" export "HKCU\${PET_KEY}" "$PLUGINSDIR\settings.reg" /y'
  Pop $0
  ${If} $0 != 0
  ${OrIfNot} ${FileExists} "$PLUGINSDIR\settings.reg"
    SetErrorLevel ${EXIT_FAILED}
    Abort "The stored settings and pet could not be saved before the update (reg export ended with $0); nothing \
      was changed."
  ${EndIf}
  ClearErrors
  ReadRegDWORD $0 HKCU "${PET_KEY}" "Money"
  ${IfNot} ${Errors}
    StrCpy $HadPet 1
  ${EndIf}
  ReadRegStr $1 HKCU "${PET_KEY}" "LocalRoot"
  ${If} $HadPet == 1
  ${AndIf} ${FileExists} "$1*.*"
    ${GetTime} "" "L" $2 $3 $4 $5 $6 $7 $8
    CreateDirectory "$1Backups"
    StrCpy $9 "$1Backups\setup-$4-$3-$2-$6$7$8.json"
    !insertmacro Companion "$PLUGINSDIR\companion.exe" 'export "$9"'
    ${If} $0 == 0
      StrCpy $PetBackup $9
      DetailPrint "Saved the pet to $PetBackup"
    ${Else}
      DetailPrint "The pet could not be exported (exit code $0); the stored settings are kept to put back instead"
    ${EndIf}
  ${EndIf}
FunctionEnd

; The settings as they were before this run, or none when there were none.
; The copy is merged back over the key rather than the key deleted first, so
; a failed import cannot lose what is there.
Function PutSettingsBack
  ${If} ${FileExists} "$PLUGINSDIR\settings.reg"
    nsExec::ExecToLog '"$SYSDIR\reg.exe" import "$PLUGINSDIR\settings.reg"'
    Pop $0
  ${Else}
    DeleteRegKey HKCU "${PET_KEY}"
  ${EndIf}
FunctionEnd

!macro Fail TEXT
  SetErrorLevel ${EXIT_FAILED}
  Abort "${TEXT}"
!macroend

; A kept copy says the file was there: a rollback puts it back, and removes
; a file of that name that this run added. A copy that cannot be made stops
; the run before anything changes.
!macro KeepForRollback NAME
  ${If} ${FileExists} "$INSTDIR\${NAME}"
  ${AndIfNot} ${FileExists} "$INSTDIR\${NAME}\*.*"
    CreateDirectory "$PLUGINSDIR\rollback\Data"
    ClearErrors
    CopyFiles /SILENT "$INSTDIR\${NAME}" "$PLUGINSDIR\rollback\${NAME}"
    ${If} ${Errors}
    ${OrIfNot} ${FileExists} "$PLUGINSDIR\rollback\${NAME}"
      !insertmacro Fail "$INSTDIR\${NAME} could not be copied aside before the update; nothing was changed."
    ${EndIf}
  ${EndIf}
!macroend
!macro PutBackFromRollback NAME
  ${If} ${FileExists} "$PLUGINSDIR\rollback\${NAME}"
    CopyFiles /SILENT "$PLUGINSDIR\rollback\${NAME}" "$INSTDIR\${NAME}"
  ${Else}
    Delete "$INSTDIR\${NAME}"
  ${EndIf}
!macroend

; After a failure: everything as it was before this run. A new folder goes
; (what this run made of it); an updated one gets its files back and loses
; the ones this run added; the settings and the pet are put back; the Apps
; entry and the Start menu were not touched yet.
Function .onInstFailed
  ${If} $Changing == 1
    ${If} $Upgrading == 1
      !insertmacro ProgramFiles PutBackFromRollback
      ; The media files and folders the layout added where there were none:
      ; they are on no list now. Only those, and only while still as laid out.
      ${If} ${FileExists} "$PLUGINSDIR\made.txt"
        !insertmacro Companion "$PLUGINSDIR\companion.exe" 'uninstall "$INSTDIR" --undo "$PLUGINSDIR\made.txt" \
          --payload "$PLUGINSDIR\payload"'
      ${EndIf}
    ${ElseIf} ${FileExists} "$INSTDIR\install.log"
      !insertmacro Companion "$PLUGINSDIR\companion.exe" 'uninstall "$INSTDIR" --keep-settings'
      ; The new server's first backup, when this run made the folder for it.
      ${If} $HadBackups == 0
        RMDir /r "$INSTDIR\Backups"
        RMDir "$INSTDIR"
      ${EndIf}
    ${EndIf}
    Call PutSettingsBack
  ${EndIf}
FunctionEnd

Section "${PRODUCT}"
  SectionIn RO
  ; The pet first: it may start a server again. A running server holds its
  ; program open and would write its state over the new installation's when
  ; it closes later: close it (it saves) first, whichever folder it runs
  ; from. Exit code 2: none runs.
  !insertmacro ClosePet
  !insertmacro Companion "$PLUGINSDIR\companion.exe" "quit"
  ${If} $0 != 0
  ${AndIf} $0 != 2
    !insertmacro Fail "The running ${PRODUCT} server could not be closed (exit code $0)."
  ${EndIf}
  Call SavePet
  StrCpy $HadBackups 0
  ${If} ${FileExists} "$INSTDIR\Backups\*.*"
    StrCpy $HadBackups 1
  ${EndIf}
  ${If} $Upgrading == 1
    !insertmacro ProgramFiles KeepForRollback
  ${EndIf}
  StrCpy $Changing 1
  ; Unticked, the sample pet of an earlier installation goes with its line in
  ; the list when it is ours (the kept copy puts it back after a failure).
  ${If} ${SectionIsSelected} ${SECTION_PET}
    StrCpy $PetFiles "--placed SamplePet.exe"
  ${Else}
    StrCpy $PetFiles "--dropped SamplePet.exe"
  ${EndIf}

  ; The new installation is laid out and verified completely before an
  ; earlier one in another folder is touched. What the layout made is
  ; recorded, for a failure later to take back.
  ClearErrors
  !insertmacro Companion "$PLUGINSDIR\companion.exe" 'install "$INSTDIR" --catalogue \
    "$PLUGINSDIR\payload\Data\catalogue.bin" --media "$PLUGINSDIR\payload" ${PLACED} $PetFiles \
    --made "$PLUGINSDIR\made.txt"'
  ${If} $0 != 0
    !insertmacro Fail "companion install failed with exit code $0"
  ${EndIf}
  SetOutPath "$INSTDIR"
  File "${BIN_DIR}\CareDepot.exe"
  File "${BIN_DIR}\companion.exe"
  File "${BIN_DIR}\catalogue.exe"
  ${If} ${SectionIsSelected} ${SECTION_PET}
    File "${BIN_DIR}\SamplePet.exe"
  ${EndIf}
  File "/oname=Index.html" "${LOCAL_PAGE}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  ${If} ${Errors}
    !insertmacro Fail "The program files could not be written to $INSTDIR."
  ${EndIf}
  SetOutPath "$PLUGINSDIR"
  ; Before an earlier installation is moved away from: the programs start,
  ; the server loads the settings and the catalogue and answers, and closes
  ; again, saving.
  !insertmacro Companion "$INSTDIR\companion.exe" "doctor"
  ${If} $0 == 2
    !insertmacro Fail "The new installation has no settings (companion doctor ended with exit code 2)."
  ${EndIf}
  ${If} $Earlier != ""
    !insertmacro Companion "$INSTDIR\companion.exe" "start"
    ${If} $0 != 0
      !insertmacro Fail "The new installation's server did not start (companion start ended with exit code $0)."
    ${EndIf}
    !insertmacro Companion "$INSTDIR\companion.exe" "quit"
    ${If} $0 != 0
      !insertmacro Fail "The new installation's server did not close (companion quit ended with exit code $0)."
    ${EndIf}
  ${EndIf}

  ; Only now the earlier installation goes, by this Setup's own rules: what
  ; is verifiably ours; the owner's photos and the pet's backups move along.
  ${If} $Earlier != ""
    DetailPrint "Moving the installation from $Earlier"
    !insertmacro Companion "$PLUGINSDIR\companion.exe" 'uninstall "$Earlier" --keep-settings --payload \
      "$PLUGINSDIR\payload" --carry-to "$INSTDIR" --report "$PLUGINSDIR\left.txt"'
    ; The photos that moved along count towards the album.
    !insertmacro Companion "$PLUGINSDIR\companion.exe" 'install "$INSTDIR" --catalogue \
      "$PLUGINSDIR\payload\Data\catalogue.bin" --media "$PLUGINSDIR\payload" ${PLACED} $PetFiles'
    ClearErrors
    FileOpen $1 "$PLUGINSDIR\left.txt" r
    ${IfNot} ${Errors}
      FileRead $1 $2
      FileClose $1
      ${If} $2 != ""
        StrCpy $FinishNote "$\r$\n$\r$\nThe earlier folder was kept for the files in it that are not Setup's: $2"
        DetailPrint $2
      ${EndIf}
    ${EndIf}
  ${EndIf}
  StrCpy $Changing 0

  ; The pet must have come through: if it did not, the backup brings it back.
  ${If} $HadPet == 1
    ClearErrors
    ReadRegDWORD $0 HKCU "${PET_KEY}" "Money"
    ${If} ${Errors}
      ${If} $PetBackup != ""
        !insertmacro Companion "$INSTDIR\companion.exe" 'import "$PetBackup"'
      ${EndIf}
    ${EndIf}
  ${EndIf}

  !insertmacro DeleteEntries
  CreateDirectory "${MENU_FOLDER}"
  CreateShortCut "${MENU_FOLDER}\Start ${PRODUCT}.lnk" "$INSTDIR\companion.exe" "start" "$INSTDIR\CareDepot.exe" 0 \
    SW_SHOWMINIMIZED
  !insertmacro PanelShortcuts CreatePanelShortcut
  ${If} ${SectionIsSelected} ${SECTION_PET}
    CreateShortCut "${MENU_FOLDER}\Sample Pet.lnk" "$INSTDIR\SamplePet.exe"
  ${EndIf}
  ${If} ${SectionIsSelected} ${SECTION_PET}
  ${AndIf} ${SectionIsSelected} ${SECTION_PET_AT_SIGN_IN}
    WriteRegStr HKCU "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\SamplePet.exe"'
  ${Else}
    !insertmacro DeleteOwnRunValue $INSTDIR
    !insertmacro DeleteOwnRunValue $Earlier
  ${EndIf}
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

; Boxes only: the section above places what they ask for.
Section "Sample Pet"
SectionEnd
Section /o "Start Sample Pet when I sign in"
SectionEnd

; ---- The uninstaller.

Var Mode          ; full: the registered installation; other: a folder that is no longer it
Var ExportBox
Var ExportWanted

Function un.onInit
  !insertmacro OneAtATime
  ReadRegStr $Registered HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ; Exported unless the owner unticks the box (a silent uninstall exports too).
  StrCpy $ExportWanted ${BST_CHECKED}
  StrCpy $Mode full
  ${If} $Registered != ""
    StrCpy $0 $Registered
    !insertmacro FullPath
    StrCpy $3 $0
    StrCpy $0 $INSTDIR
    !insertmacro FullPath
    ${If} $0 != $3
      StrCpy $Mode other
    ${EndIf}
  ${EndIf}
FunctionEnd

Function un.ConfirmCreate
  !insertmacro MUI_HEADER_TEXT "Uninstall ${PRODUCT}" "Remove ${PRODUCT} from $INSTDIR."
  nsDialogs::Create 1018
  Pop $0
  ${If} $Mode == full
    ${NSD_CreateLabel} 0 0 100% 48u "${PRODUCT} will be removed from $INSTDIR, and your pet with it: its \
      statistics, money and objects are deleted, and so are its daily backups in $INSTDIR\Backups. Files of \
      your own in the folder are kept."
    Pop $0
    ${NSD_CreateCheckbox} 0 56u 100% 12u "&Export the pet to a backup in Documents first"
    Pop $ExportBox
    ${NSD_Check} $ExportBox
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
      deleting the pet?" /SD IDYES IDYES +2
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
    !insertmacro ClosePet
    ${If} $ExportWanted == ${BST_CHECKED}
      ; Closed first, so the backup holds the state it saved last.
      !insertmacro Companion "$PLUGINSDIR\companion.exe" "quit"
      ClearErrors
      EnumRegValue $0 HKCU "${PET_KEY}" 0
      ${IfNot} ${Errors}
        Call un.ExportPet
      ${EndIf}
    ${EndIf}
    ; A running server is told not to save (tidy) and then closed, so it
    ; writes nothing back after the settings are gone. Exit code 2: none runs.
    !insertmacro Companion "$PLUGINSDIR\companion.exe" "tidy"
    ${If} $0 == 0
      !insertmacro Companion "$PLUGINSDIR\companion.exe" "quit"
    ${EndIf}
    !insertmacro Companion "$PLUGINSDIR\companion.exe" 'uninstall "$INSTDIR"'
  ${Else}
    ; The server, the pet, the entries and the page belong to the installation in use.
    !insertmacro Companion "$PLUGINSDIR\companion.exe" 'uninstall "$INSTDIR" --keep-settings'
  ${EndIf}
  ${If} $0 != 0
    SetErrorLevel 2
  ${EndIf}

entries:
  ; The pet's sign-in start goes with its program, when it is ours.
  ${IfNot} ${FileExists} "$INSTDIR\SamplePet.exe"
    !insertmacro DeleteOwnRunValue $INSTDIR
  ${EndIf}
  ${If} $Mode == full
    !insertmacro DeleteEntries
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${EndIf}
SectionEnd
