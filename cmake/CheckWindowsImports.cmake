# cmake -DPROGRAM=x.exe -DOBJDUMP=x86_64-w64-mingw32-objdump -P CheckWindowsImports.cmake
# Fails unless the program imports only DLLs that every Windows has, so that it runs on a bare
# system; a mingw runtime DLL in the list means the program was not linked with -static.
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${PROGRAM}")
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
if(NOT imports)
  message(FATAL_ERROR "${PROGRAM} imports no DLL at all: not a Windows program?")
endif()
set(foreign "")
foreach(line IN LISTS imports)
  string(REGEX REPLACE "^DLL Name: *" "" dll "${line}")
  string(TOLOWER "${dll}" name)
  if(NOT name MATCHES
     "^(kernel32|msvcrt|ucrtbase|ntdll|advapi32|bcrypt|user32|shell32|ws2_32|api-ms-win-.*)\\.dll$")
    list(APPEND foreign ${dll})
  endif()
endforeach()
if(foreign)
  message(FATAL_ERROR "${PROGRAM} needs ${foreign}, which a bare Windows does not have")
endif()
