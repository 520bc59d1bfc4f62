# The lines of SHA256SUMS, in the form "sha256sum -c" reads (the hash, two blanks, the name), so
# that a user checks a download with sha256sum -c SHA256SUMS.

# sha256sums_line(VAR FILE): the line of FILE, under its name alone.
function(sha256sums_line var file)
  get_filename_component(name ${file} NAME)
  file(SHA256 ${file} hash)
  set(${var} "${hash}  ${name}\n" PARENT_SCOPE)
endfunction()
