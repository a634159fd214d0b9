# The Windows build links the libraries of the MinGW prefix (scripts/cross)
# statically; their headers must not expect DLLs, and the static archives
# bring along the system libraries they call.
add_compile_definitions(U_STATIC_IMPLEMENTATION CURL_STATICLIB ZIP_STATIC CAIRO_WIN32_STATIC_BUILD)

find_package(ICU REQUIRED COMPONENTS data)
set_property(TARGET ICU::uc APPEND PROPERTY INTERFACE_LINK_LIBRARIES ICU::data advapi32)
set_property(TARGET ICU::i18n APPEND PROPERTY INTERFACE_LINK_LIBRARIES ICU::uc)
set_property(TARGET OpenSSL::Crypto APPEND PROPERTY INTERFACE_LINK_LIBRARIES ws2_32 crypt32 advapi32 user32 bcrypt)
set_property(TARGET Freetype::Freetype APPEND PROPERTY INTERFACE_LINK_LIBRARIES
             ${ZORVET_MINGW_PREFIX}/lib/libpng16.a ${ZORVET_MINGW_PREFIX}/lib/libz.a)

# cairo's Win32 back-ends draw through GDI.
set_property(TARGET PkgConfig::CAIRO APPEND PROPERTY INTERFACE_LINK_LIBRARIES gdi32 msimg32)
