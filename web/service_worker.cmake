# Writes the service worker (SW_OUT) from its template (SW_TEMPLATE): the
# cache's name is a digest of the site's files (SW_FILES, in SITE_DIR), so
# that every build with a changed file has a cache of its own.
set(digests "")
set(names "")
foreach(name ${SW_FILES})
  file(SHA256 ${SITE_DIR}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  list(APPEND names "'${name}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 VERSION)
list(JOIN names ", " FILES)
configure_file(${SW_TEMPLATE} ${SW_OUT}.tmp @ONLY)
file(RENAME ${SW_OUT}.tmp ${SW_OUT})
