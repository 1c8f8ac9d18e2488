# Writes SITE/service-worker.js from TEMPLATE: the site's FILES to keep ("a,b,..."), and the site's version,
# a hash of those files, which names the cache, so that any change to the site makes a new one.
string(REPLACE "," ";" FILES "${FILES}")
set(hashes "")
set(quoted "'./'")
foreach(file IN LISTS FILES)
  file(SHA256 "${SITE}/${file}" hash)
  string(APPEND hashes "${file} ${hash}\n")
  string(APPEND quoted ", '${file}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING "${version}" 0 16 KOV_SITE_VERSION)
set(KOV_SITE_FILES "${quoted}")
configure_file("${TEMPLATE}" "${SITE}/service-worker.js" @ONLY)
