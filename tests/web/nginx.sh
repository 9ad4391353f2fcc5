#!/usr/bin/env bash
# docs/page.md's nginx blocks as written, on Debian's nginx: `nginx -t`
# takes them, and a request through them for each file of a page the picture
# tool writes gets each header the docs promise.
#   nginx.sh AF-ZIRUD-PICTURE SAMPLE.000
# The http block is Debian's nginx.conf's own settings that the docs build on
# (its mime.types, default type and gzip on), with the docs' lines; the
# server block holds the docs' locations.
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
. "$here/tests/lib/harness.sh"
harness_init
tool="$1" sample="$2"
nginx=/usr/sbin/nginx
if [ ! -x "$nginx" ]; then
  echo "FAIL: nginx.sh needs Debian's nginx (nginx-light): not installed here (./test.sh installs it)"
  exit 1
fi

# The docs' nginx blocks, each placed by its first line: "# In the site's
# server block" or "# In nginx.conf's http block".
blocks() {  # WHERE
  awk -v where="$1" '
    /^```nginx$/ { inblock = 1; first = 1; keep = 0; next }
    /^```$/ { inblock = 0; next }
    inblock && first { first = 0; keep = index($0, where) > 0 }
    inblock && keep { print }' "$here/docs/page.md"
}
serverblock="$(blocks "server block")" httpblock="$(blocks "http block")"
check "docs/page.md has an nginx block for the server and one for http" '[ -n "$serverblock" ] && [ -n "$httpblock" ]'

mkdir -p "$work/site"
"$tool" page "$sample" "$work/site/memorial" || exit 1
mkdir -p "$work/temp"
port="$(node -e "const s = require('net').createServer().listen(0, '127.0.0.1', () => { console.log(s.address().port); s.close(); })")"
cat >"$work/nginx.conf" <<EOT
daemon off;
master_process off;
pid $work/nginx.pid;
error_log $work/error.log;
events {}
http {
  include /etc/nginx/mime.types;
  default_type application/octet-stream;
  gzip on;
  access_log off;
  client_body_temp_path $work/temp/body;
  proxy_temp_path $work/temp/proxy;
  fastcgi_temp_path $work/temp/fastcgi;
  uwsgi_temp_path $work/temp/uwsgi;
  scgi_temp_path $work/temp/scgi;
$httpblock
  server {
    listen 127.0.0.1:$port;
    root $work/site;
$serverblock
  }
}
EOT
"$nginx" -t -p "$work" -c "$work/nginx.conf" >"$work/test.log" 2>&1
check "nginx -t takes the docs' blocks ($(grep -m1 emerg "$work/test.log"))" 'grep -q "test is successful" "$work/test.log"'

"$nginx" -p "$work" -c "$work/nginx.conf" 2>>"$work/error.log" &
track $!
# Each file's answer: its status and headers, asked with gzip allowed.
headers() {  # PATH
  node -e '
    const http = require("http");
    const ask = (tries) => http.get({host: "127.0.0.1", port: process.argv[1], path: process.argv[2],
                                     headers: {"Accept-Encoding": "gzip"}}, (r) => {
      console.log(`status: ${r.statusCode}`);
      for (const [k, v] of Object.entries(r.headers)) console.log(`${k}: ${v}`);
      r.resume();
    }).on("error", (e) => tries > 0 ? setImmediate(() => ask(tries - 1)) : console.log(`error: ${e.message}`));
    ask(100000);' "$port" "$1"
}
folder="$work/site/memorial"
js="$(cd "$folder" && ls af-zirud.*.js)" wasm="$(cd "$folder" && ls af-zirud.*.wasm)"
css="$(cd "$folder" && ls page.*.css)" preview="$(cd "$folder" && ls preview.*.png)"
immutable="cache-control: public, max-age=31536000, immutable"
# PATH, then the headers its answer must carry.
while IFS='|' read -r path wants; do
  headers "/memorial/$path" >"$work/answer"
  missing=""
  IFS=';' read -ra want <<<"$wants"
  for w in "${want[@]}"; do grep -qixF "$w" "$work/answer" || missing+=" [$w]"; done
  check "/memorial/$path: ${wants//;/, }${missing:+ (missing$missing; got $(tr '\n' ' ' <"$work/answer"))}" '[ -z "$missing" ]'
done <<EOT
|status: 200;cache-control: no-cache;content-type: text/html
index.html|status: 200;cache-control: no-cache
af-zirud.000|status: 200;cache-control: no-cache;content-encoding: gzip;vary: Accept-Encoding
offline.js|status: 200;cache-control: no-cache;content-encoding: gzip;vary: Accept-Encoding
manifest.webmanifest|status: 200;cache-control: no-cache
$js|status: 200;$immutable;content-encoding: gzip;vary: Accept-Encoding
$wasm|status: 200;$immutable;content-type: application/wasm;content-encoding: gzip;vary: Accept-Encoding
$css|status: 200;$immutable;content-encoding: gzip;vary: Accept-Encoding
$preview|status: 200;$immutable;content-type: image/png
EOT
summary nginx
