; The calculator's installer: per-user or per-machine, a Start-menu shortcut
; for each of the two window programs with its Chinese name and icon, the
; workbench's project files (*.kvproj) opened by kvcalc-iec, an
; uninstaller that removes every file and key it installed, and a silent mode (/S; /CurrentUser or /AllUsers
; choose the kind, /D=FOLDER the folder, given last).
;   makensis -DVERSION=1.0.0 -DICON=<kvcalc.ico> -DLISTS=<folder> -DOUTFILE=<setup.exe> installer.nsi
; LISTS\files.nsh and LISTS\unfiles.nsh name the files to install and to
; remove, written by scripts/build-windows.sh from the installed folder.
; 64-bit, so that it runs wherever the program does (and under a 64-bit-only Wine).
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true
RequestExecutionLevel user

!define PRODUCT "青屿控制阀Cv/Kv值流量系数计算"
; A file name cannot hold "/": the shortcuts write it full-width.
!define SHORTCUT "青屿控制阀Cv／Kv值流量系数计算"
!define IEC_SHORTCUT "调节阀流量系数计算 — IEC 60534-2-1 ／ GB／T 17213.2"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\QingyuKvCalc"
; *.kvproj: the extension's key and the class it names, under the Classes
; of the kind of install (SHCTX: the user's or the machine's).
!define PROJECT_EXT_KEY "Software\Classes\.kvproj"
!define PROJECT_CLASS "QingyuKvCalc.Project"
!define PROJECT_CLASS_KEY "Software\Classes\${PROJECT_CLASS}"
; SHChangeNotify's SHCNE_ASSOCCHANGED: Explorer shows the new icon at once.
!define NOTIFY_ASSOCIATIONS "shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "QingyuKvCalc"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallMode"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_USE_PROGRAMFILES64
!include MultiUser.nsh
!include MUI2.nsh
!include x64.nsh

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=2052 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=2052 "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "CompanyName" "Qingyu Valve"
VIAddVersionKey /LANG=2052 "LegalCopyright" "Qingyu Valve"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\kvcalc.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

Var GivenFolder

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "本程序需要 64 位 Windows。" /SD IDOK
        Abort
    ${EndIf}
    ; MultiUser sets the folder for the kind of install; /D= comes first.
    StrCpy $GivenFolder $INSTDIR
    !insertmacro MULTIUSER_INIT
    ${If} $GivenFolder != ""
        StrCpy $INSTDIR $GivenFolder
    ${EndIf}
FunctionEnd

Function un.onInit
    !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Install"
    !include "${LISTS}\files.nsh"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\${SHORTCUT}.lnk" "$INSTDIR\kvcalc.exe" "" "$INSTDIR\kvcalc.exe" 0
    CreateShortcut "$SMPROGRAMS\${IEC_SHORTCUT}.lnk" "$INSTDIR\kvcalc-iec.exe" "" "$INSTDIR\kvcalc-iec.exe" 0
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Qingyu Valve"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kvcalc.exe"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallMode" "$MultiUser.InstallMode"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegStr SHCTX "${PROJECT_CLASS_KEY}" "" "调节阀流量系数计算项目"
    WriteRegStr SHCTX "${PROJECT_CLASS_KEY}\DefaultIcon" "" "$INSTDIR\kvcalc-iec.exe,0"
    WriteRegStr SHCTX "${PROJECT_CLASS_KEY}\shell\open\command" "" '"$INSTDIR\kvcalc-iec.exe" "%1"'
    WriteRegStr SHCTX "${PROJECT_EXT_KEY}" "" "${PROJECT_CLASS}"
    WriteRegStr SHCTX "${PROJECT_EXT_KEY}" "Content Type" "application/x-kvcalc-project"
    WriteRegStr SHCTX "${PROJECT_EXT_KEY}\OpenWithProgids" "${PROJECT_CLASS}" ""
    System::Call "${NOTIFY_ASSOCIATIONS}"
SectionEnd

Section "Uninstall"
    Delete "$SMPROGRAMS\${SHORTCUT}.lnk"
    Delete "$SMPROGRAMS\${IEC_SHORTCUT}.lnk"
    !include "${LISTS}\unfiles.nsh"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    DeleteRegKey SHCTX "${PROJECT_CLASS_KEY}"
    ; An extension another program has taken since keeps its key: only our
    ; class leaves its list.
    ReadRegStr $0 SHCTX "${PROJECT_EXT_KEY}" ""
    ${If} $0 == "${PROJECT_CLASS}"
        DeleteRegKey SHCTX "${PROJECT_EXT_KEY}"
    ${Else}
        DeleteRegValue SHCTX "${PROJECT_EXT_KEY}\OpenWithProgids" "${PROJECT_CLASS}"
        DeleteRegKey /ifempty SHCTX "${PROJECT_EXT_KEY}\OpenWithProgids"
    ${EndIf}
    System::Call "${NOTIFY_ASSOCIATIONS}"
SectionEnd
