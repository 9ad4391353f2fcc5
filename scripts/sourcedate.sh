# The time a build stamps into what it makes (file dates in the .deb and the
# zip): SOURCE_DATE_EPOCH, as reproducible builds define it. Left as the
# caller set it, else the commit's time, else the packaging changelog's last
# entry (a tree without its history), so that one source builds the same
# files whenever and wherever it is built.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  sourcedate_top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  if [ "$(git -C "$sourcedate_top" rev-parse --show-toplevel 2>/dev/null)" = "$sourcedate_top" ]; then
    SOURCE_DATE_EPOCH="$(git -C "$sourcedate_top" log -1 --format=%ct)"
  else
    SOURCE_DATE_EPOCH="$(date -d "$(sed -n 's/^ -- .*>  //p' "$sourcedate_top/packaging/changelog" | head -n1)" +%s)"
  fi
  unset sourcedate_top
fi
export SOURCE_DATE_EPOCH
