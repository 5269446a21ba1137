; The Windows installer of MORV, made with makensis (cmake --build BUILD --target installer):
; morv-VERSION-win64-setup.exe installs for the user who runs it, without administrator
; rights, into %LOCALAPPDATA%\Programs\MORV, a folder that user may write, so that the
; settings file can live beside the program; adds a Start-menu entry and an uninstaller
; under the user's installed apps. /S installs and uninstalls silently; /D=FOLDER (last on
; the command line) installs elsewhere.
;
; makensis is given: VERSION (0.65), STAGE (a folder holding what the archive holds:
; morv.exe, morv-cli.exe, Image\NuboDefault.bmp, README.md), ICON and OUTFILE.

Unicode true
; A 64-bit installer for a 64-bit program, which also runs where only 64-bit programs do.
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\MORV"

Name "MORV ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\MORV"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "MORV ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=0 "ProductName" "MORV"
VIAddVersionKey /LANG=0 "FileDescription" "MORV ${VERSION} setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "MORV"
VIAddVersionKey /LANG=0 "LegalCopyright" "MORV"

!include "MUI2.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\morv.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The program's own texts are Japanese; the installer speaks the system's language where it
; can, Japanese or English.
!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "MORV"
  SetOutPath "$INSTDIR"
  File "${STAGE}/morv.exe"
  File "${STAGE}/morv-cli.exe"
  File "${STAGE}/README.md"
  SetOutPath "$INSTDIR\Image"
  File "${STAGE}/Image/NuboDefault.bmp"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "$SMPROGRAMS\MORV.lnk" "$INSTDIR\morv.exe" "" "$INSTDIR\morv.exe" 0 SW_SHOWNORMAL "" "MORV ${VERSION}"

  ; The entry of the user's installed apps.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "MORV"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "MORV"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\morv.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize 0 $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The program's files go; the user's Setting.ini (and anything else the user put in the
; folder) stays, and with it the folder.
Section "Uninstall"
  Delete "$INSTDIR\morv.exe"
  Delete "$INSTDIR\morv-cli.exe"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\Image\NuboDefault.bmp"
  RMDir "$INSTDIR\Image"
  Delete "$SMPROGRAMS\MORV.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
