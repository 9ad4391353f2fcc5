// A static web server for the page's tests and benchmark: serves ROOT on
// 127.0.0.1 at a port of the system's choosing, which it prints as its first
// line ("port N"), under the strict policy the page is made to live with.
//   node server.js ROOT
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const root = path.resolve(process.argv[2] || '.');
const policy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
const types = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

const server = http.createServer((request, response) => {
  const headers = {'Content-Security-Policy': policy, 'Cache-Control': 'no-store'};
  const url = new URL(request.url, 'http://127.0.0.1');
  let file = path.join(root, decodeURIComponent(url.pathname));
  if (file !== root && !file.startsWith(root + path.sep)) file = root;  // no way out of the folder
  if (file.endsWith(path.sep) || file === root) file = path.join(file, 'index.html');
  fs.stat(file, (error, stat) => {
    if (error || !stat.isFile()) {
      response.writeHead(404, {...headers, 'Content-Type': 'text/plain'});
      response.end('not found\n');
      return;
    }
    const type = types[path.extname(file)] || 'application/octet-stream';
    response.writeHead(200, {...headers, 'Content-Type': type, 'Content-Length': stat.size});
    fs.createReadStream(file).on('error', () => response.destroy()).pipe(response);
  });
});
server.listen(0, '127.0.0.1', () => console.log(`port ${server.address().port}`));
