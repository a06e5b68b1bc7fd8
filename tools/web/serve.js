// A static file server for the built site on 127.0.0.1, gzip-compressed where the client
// accepts it (as a real host would serve it). Used by `tools/dev serve`, tools/web-headless
// and the browser tests.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.woff2': 'font/woff2', '.ogg': 'audio/ogg', '.wav': 'audio/wav', '.mp3': 'audio/mpeg',
};
const COMPRESSIBLE = new Set(['.html', '.js', '.css', '.wasm', '.data', '.json', '.webmanifest', '.svg']);

// Serves `root`; resolves with the server once it listens (port 0: any free port).
function serve(root, port = 0, host = '127.0.0.1') {
  root = path.resolve(root);
  const cache = new Map();
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, rel);
    // Nothing outside the site folder, whatever the path says.
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (serr, st) => fs.readFile(file, (err, body) => {
      if (err || serr) {
        res.writeHead(404, {'Content-Type': 'text/plain'}).end('not found');
        return;
      }
      const ext = path.extname(file);
      // no-cache with validators: the browser asks every time and a file it has is answered
      // 304, so the service worker's install reuses what the page fetched.
      const tag = '"' + crypto.createHash('sha1').update(body).digest('base64url') + '"';
      const headers = {'Content-Type': TYPES[ext] || 'application/octet-stream', 'Cache-Control': 'no-cache',
                       'ETag': tag, 'Last-Modified': st.mtime.toUTCString(), 'Vary': 'Accept-Encoding'};
      const match = req.headers['if-none-match'];
      const since = Date.parse(req.headers['if-modified-since'] || '');
      if (match ? match.split(',').map(t => t.trim().replace(/^W\//, '')).includes(tag)
                : since >= Math.floor(st.mtime.getTime() / 1000) * 1000) {
        res.writeHead(304, headers).end();
        return;
      }
      if (COMPRESSIBLE.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        const key = file + ':' + body.length;
        if (!cache.has(key)) cache.set(key, zlib.gzipSync(body, {level: 9}));
        body = cache.get(key);
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
    }));
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

module.exports = {serve};

if (require.main === module) {
  const root = process.argv[2] || 'build-web/site';
  const port = Number(process.argv[3] || 8800);
  if (!fs.existsSync(path.join(root, 'index.html'))) {
    console.error(`serve: ${root}/index.html is missing (run tools/dev web first)`);
    process.exit(2);
  }
  serve(root, port).then(s => {
    console.log(`Quorvel is served at http://127.0.0.1:${s.address().port}/ (Ctrl-C ends)`);
  }, e => {
    console.error(`serve: cannot listen on 127.0.0.1:${port}: ${e.message}`);
    process.exit(2);
  });
}
