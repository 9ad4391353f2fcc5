# The time a build stamps into what it makes (file dates in the .deb and the
# zip, the Windows program's): SOURCE_DATE_EPOCH, as reproducible builds
# define it. Left as the caller set it, else the date of packaging/changelog's
# top entry, as a Debian package build takes it: a file of the source itself,
# so that a tree with its git history and one without it (an archive, a copy,
# a machine without git) build the same files, whenever and wherever.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  sourcedate_changelog="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/packaging/changelog"
  # The top entry's trailer: " -- Name <address>  Thu, 24 Dec 2026 12:00:00 +0000".
  sourcedate_date="$(sed -n 's/^ -- .*>  //p' "$sourcedate_changelog" | head -n 1)"
  if [ -z "$sourcedate_date" ] || ! SOURCE_DATE_EPOCH="$(date -d "$sourcedate_date" +%s)"; then
    echo "No date in $sourcedate_changelog's top entry to date the build by" >&2
    exit 1
  fi
  unset sourcedate_changelog sourcedate_date
fi
export SOURCE_DATE_EPOCH
