// A static server for a quick look at the built page, on 127.0.0.1 only.
//   node web/serve.mjs DIR PORT
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';

const [dir, port] = [process.argv[2], Number(process.argv[3] || 8765)];
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8', '.png': 'image/png' };
const root = normalize(dir) + sep;

export function serve(folder, listenPort, onListening) {
  const base = normalize(folder) + sep;
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = normalize(join(base, path === '/' ? 'index.html' : path));
    // Nothing outside the folder is served.
    if (!file.startsWith(base)) { res.writeHead(403).end(); return; }
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'content-type': types[extname(file)] || 'application/octet-stream' }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  server.listen(listenPort, '127.0.0.1', () => onListening && onListening(server.address().port));
  return server;
}

if (process.argv[1] && process.argv[1].endsWith('serve.mjs')) {
  serve(root, port, (p) => console.log(`web: serving ${root} on http://127.0.0.1:${p}/`));
}
