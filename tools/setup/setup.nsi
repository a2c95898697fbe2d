; Setup.exe: installs Care Depot for the current user, no administrator needed.
; The build passes VERSION, OUTFILE, BIN_DIR, CATALOGUE, MEDIA_DIR and LOCAL_PAGE.
; A 64-bit installer for the 64-bit programs: it also runs where Windows (or
; Wine) has no 32-bit layer.
Target amd64-unicode
; The file is named Setup.exe on purpose: that is what users look for. Its
; manifest asks for the user's own rights, so no elevation shim applies.
!pragma warning disable 9000
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define PRODUCT "Care Depot"
!define PUBLISHER "Tinker Marsh Works"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\CareDepot"
!define MENU_FOLDER "$SMPROGRAMS\${PRODUCT}"
; The server always writes the score-board page here, wherever it is installed.
!define PAGE_HOME "C:\Cuddlebug"
!define PAGE_FOLDER "${PAGE_HOME}\ScoreBoard"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "${PAGE_HOME}"
ShowInstDetails show
ShowUninstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Runs a companion subcommand hidden; its exit code is left in $0.
!macro Companion ARGS
  nsExec::ExecToLog '"$INSTDIR\companion.exe" ${ARGS}'
  Pop $0
!macroend

Section "${PRODUCT}"
  ; A running server holds its program open and would write its state over
  ; the new installation's when it closes later: close it (it saves) first.
  IfFileExists "$INSTDIR\companion.exe" 0 laid_out
    !insertmacro Companion "quit"
laid_out:

  SetOutPath "$INSTDIR"
  File "${BIN_DIR}\CareDepot.exe"
  File "${BIN_DIR}\companion.exe"
  File "${BIN_DIR}\catalogue.exe"
  File "/oname=Index.html" "${LOCAL_PAGE}"

  ; The demo content goes to a scratch folder; the companion lays it out and
  ; writes the settings, keeping an existing pet.
  InitPluginsDir
  SetOutPath "$PLUGINSDIR\demo"
  File /r "${MEDIA_DIR}\*.*"
  File "${CATALOGUE}"
  SetOutPath "$INSTDIR"
  !insertmacro Companion 'install "$INSTDIR" --catalogue "$PLUGINSDIR\demo\catalogue.bin" --media "$PLUGINSDIR\demo"'
  StrCmp $0 0 +3
    SetErrorLevel 2
    Abort "companion install failed with exit code $0"
  CreateDirectory "${PAGE_FOLDER}"

  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateDirectory "${MENU_FOLDER}"
  CreateShortCut "${MENU_FOLDER}\${PRODUCT}.lnk" "$INSTDIR\companion.exe" "start" "$INSTDIR\CareDepot.exe" 0 \
    SW_SHOWMINIMIZED
  CreateShortCut "${MENU_FOLDER}\Statistics.lnk" "$INSTDIR\companion.exe" "invoke stats" "$INSTDIR\CareDepot.exe" 0 \
    SW_SHOWMINIMIZED
  CreateShortCut "${MENU_FOLDER}\Uninstall ${PRODUCT}.lnk" "$INSTDIR\Uninstall.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\CareDepot.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  IfFileExists "$INSTDIR\companion.exe" 0 files
  ; A running server is told not to save (tidy) and then closed, so it writes
  ; nothing back after the settings are gone. Exit code 2: none runs.
  !insertmacro Companion "tidy"
  StrCmp $0 0 0 closed
    !insertmacro Companion "quit"
closed:
  !insertmacro Companion 'uninstall "$INSTDIR"'

files:
  Delete "$INSTDIR\CareDepot.exe"
  Delete "$INSTDIR\companion.exe"
  Delete "$INSTDIR\catalogue.exe"
  Delete "$INSTDIR\Index.html"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  ; The page the server wrote, and its folders when nothing else is in them.
  Delete "${PAGE_FOLDER}\Index.html"
  RMDir "${PAGE_FOLDER}"
  RMDir "${PAGE_HOME}"

  Delete "${MENU_FOLDER}\${PRODUCT}.lnk"
  Delete "${MENU_FOLDER}\Statistics.lnk"
  Delete "${MENU_FOLDER}\Uninstall ${PRODUCT}.lnk"
  RMDir "${MENU_FOLDER}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
