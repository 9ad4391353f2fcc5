// A static web server for the page's tests and benchmark: serves ROOT on
// 127.0.0.1 at a port of the system's choosing, which it prints as its first
// line ("port N"), under the strict policy the page is made to live with.
//   node server.js ROOT [ELSEWHERE] [PORT]   (PORT: a port to listen on again)
// Besides the files, four hostile answers for the page's tests:
//   /redirect/PATH  302 to ELSEWHERE/PATH (another origin, which lets any site read it)
//   /stall/PATH     the first half of PATH, then nothing, the connection held open
//   /silent/PATH    no answer at all, the connection held open
//   /slow/PATH      PATH in sixteen parts, a tenth of a second apart
//   /drip/PATH      the first half of PATH, then a byte a second
//   /nowasm/PATH    PATH under a policy that does not allow WebAssembly
//   /nopolicy/PATH  PATH under no policy (bench/floor.html's inline script)
// and one as a site serves it: /gzip/PATH, PATH gzipped at level 1 (Debian
// nginx's default gzip_comp_level) to a browser that accepts it, as
// docs/page.md's server block has it.
'use strict';
const fs = require('fs');
const zlib = require('zlib');
const http = require('http');
const path = require('path');

const root = path.resolve(process.argv[2] || '.');
const elsewhere = process.argv[3] || '';
const policy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
const types = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
};
const held = new Set();

const server = http.createServer((request, response) => {
  const headers = {'Content-Security-Policy': policy, 'Cache-Control': 'no-store', 'Access-Control-Allow-Origin': '*'};
  const url = new URL(request.url, 'http://127.0.0.1');
  let pathname = decodeURIComponent(url.pathname);
  const hostile = /^\/(redirect|stall|silent|slow|drip|nowasm|nopolicy|gzip)(\/.*)$/.exec(pathname);
  if (hostile && hostile[1] === 'redirect') {
    response.writeHead(302, {...headers, Location: `${elsewhere}${hostile[2]}`});
    response.end();
    return;
  }
  if (hostile && hostile[1] === 'silent') {
    held.add(response);
    return;
  }
  if (hostile && hostile[1] === 'nowasm') headers['Content-Security-Policy'] = "default-src 'self'";
  if (hostile && hostile[1] === 'nopolicy') delete headers['Content-Security-Policy'];
  if (hostile) pathname = hostile[2];
  let file = path.join(root, pathname);
  if (file !== root && !file.startsWith(root + path.sep)) file = root;  // no way out of the folder
  if (file.endsWith(path.sep) || file === root) file = path.join(file, 'index.html');
  fs.stat(file, (error, stat) => {
    if (error || !stat.isFile()) {
      response.writeHead(404, {...headers, 'Content-Type': 'text/plain'});
      response.end('not found\n');
      return;
    }
    const type = types[path.extname(file)] || 'application/octet-stream';
    if (hostile && hostile[1] === 'gzip') {
      const accepts = /\bgzip\b/.test(request.headers['accept-encoding'] || '');
      const bytes = fs.readFileSync(file), sent = accepts ? zlib.gzipSync(bytes, {level: 1}) : bytes;
      response.writeHead(200, {...headers, 'Content-Type': type, 'Content-Length': sent.length, 'Vary': 'Accept-Encoding',
                               ...(accepts ? {'Content-Encoding': 'gzip'} : {})});
      response.end(sent);
      return;
    }
    response.writeHead(200, {...headers, 'Content-Type': type, 'Content-Length': stat.size});
    if (hostile && hostile[1] === 'slow') {
      const bytes = fs.readFileSync(file), part = Math.ceil(bytes.length / 16);
      let at = 0;
      const next = () => {
        response.write(bytes.subarray(at, at + part));
        at += part;
        if (at < bytes.length) setTimeout(next, 100);
        else response.end();
      };
      next();
      return;
    }
    if (hostile && hostile[1] === 'drip') {
      held.add(response);
      const bytes = fs.readFileSync(file);
      let at = Math.floor(bytes.length / 2);
      response.write(bytes.subarray(0, at));
      const drip = setInterval(() => {
        if (response.destroyed || at >= bytes.length) return clearInterval(drip);
        response.write(bytes.subarray(at, ++at));
      }, 1000);
      return;
    }
    if (hostile && hostile[1] !== 'nowasm' && hostile[1] !== 'nopolicy') {
      held.add(response);
      fs.createReadStream(file, {end: Math.floor(stat.size / 2) - 1}).on('data', (d) => response.write(d));
      return;
    }
    fs.createReadStream(file).on('error', () => response.destroy()).pipe(response);
  });
});
server.listen(Number(process.argv[4] || 0), '127.0.0.1', () => console.log(`port ${server.address().port}`));
// Ended by the test: the held answers must not keep it alive.
process.on('SIGTERM', () => {
  for (const response of held) response.destroy();
  process.exit(0);
});
