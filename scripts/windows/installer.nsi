; The suite's Windows installer, made by scripts/windows/installer.sh:
;   makensis -INPUTCHARSET UTF8 -DFOLDER=<program folder> -DNAMES=<names.nsh>
;            -DOUT=<setup exe> -DVERSION=<x.y> -DCOPYRIGHT=<line> installer.nsi
; A per-user install (no administrator rights) of the program folder into
; %LOCALAPPDATA%\Programs\Qorvane, with a Start-menu shortcut per program,
; an "Apps & features" entry under HKCU and an uninstaller. The user's data
; (%APPDATA%\Velmora) is never touched. /S installs and uninstalls silently.
; NAMES defines NAME_<program> (its Arabic display name) for each program.

; A 64-bit installer for 64-bit programs; it also runs under a Wine
; without 32-bit support.
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "${NAMES}"

!define PRODUCT "Qorvane"
!define MENU_FOLDER "قورفان"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${PRODUCT}"
OutFile "${OUT}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
Icon "${FOLDER}\bin\app.ico"
UninstallIcon "${FOLDER}\bin\app.ico"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "Qorvane Daily"
VIAddVersionKey /LANG=1033 "CompanyName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

!macro SHORTCUT program
  CreateShortcut "$SMPROGRAMS\${MENU_FOLDER}\${NAME_${program}}.lnk" \
      "$INSTDIR\bin\${program}.exe" "" "$INSTDIR\bin\${program}.exe" 0
!macroend

!macro UNSHORTCUT program
  Delete "$SMPROGRAMS\${MENU_FOLDER}\${NAME_${program}}.lnk"
!macroend

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Install"
  ; A folder left by an earlier version goes first, so no stale file stays.
  RMDir /r "$INSTDIR\bin"
  RMDir /r "$INSTDIR\lib"
  RMDir /r "$INSTDIR\licenses"
  SetOutPath "$INSTDIR"
  File /r "${FOLDER}\*.*"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateDirectory "$SMPROGRAMS\${MENU_FOLDER}"
  !insertmacro SHORTCUT StickyNotes
  !insertmacro SHORTCUT Pomodoro
  !insertmacro SHORTCUT QuickLauncher
  !insertmacro SHORTCUT Converter
  !insertmacro SHORTCUT SiteBlocker

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} (${MENU_FOLDER})"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\StickyNotes.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize 0 $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Removes only what the installer put there: a folder the user chose may
; hold other files, and %APPDATA%\Velmora is the user's.
Section "Uninstall"
  !insertmacro UNSHORTCUT StickyNotes
  !insertmacro UNSHORTCUT Pomodoro
  !insertmacro UNSHORTCUT QuickLauncher
  !insertmacro UNSHORTCUT Converter
  !insertmacro UNSHORTCUT SiteBlocker
  RMDir "$SMPROGRAMS\${MENU_FOLDER}"

  RMDir /r "$INSTDIR\bin"
  RMDir /r "$INSTDIR\lib"
  RMDir /r "$INSTDIR\licenses"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"

  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
