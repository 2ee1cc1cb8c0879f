// Bundles the page into one folder that works from a server and from the file
// system: index.html, app.js (the page, with the worker and the WebAssembly
// tool inside it as text) and app.css.
//   node web/build.mjs BUILD_WASM/varnolix-web.js OUT_DIR
import * as esbuild from 'esbuild';
import { copyFileSync, mkdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [modulePath, out] = process.argv.slice(2);
mkdirSync(out, { recursive: true });

// The emscripten module is a script that defines createVarnolix; as a module
// of the bundle it exports it.
const emscriptenModule = {
  name: 'varnolix-web-module',
  setup(build) {
    build.onResolve({ filter: /^varnolix-web-module$/ }, () => ({ path: modulePath, namespace: 'wasm' }));
    build.onLoad({ filter: /.*/, namespace: 'wasm' }, () => ({
      contents: `${readFileSync(modulePath, 'utf8')}\nexport default createVarnolix;`,
      loader: 'js',
    }));
  },
};

const worker = await esbuild.build({
  entryPoints: [join(here, 'src/worker.js')],
  bundle: true, format: 'iife', minify: true, write: false, plugins: [emscriptenModule],
  // The module's code for node is never reached in a browser.
  external: ['fs', 'path', 'crypto'],
});
const workerSource = worker.outputFiles[0].text;

await esbuild.build({
  entryPoints: [join(here, 'src/main.js')],
  bundle: true, format: 'iife', minify: true, outfile: join(out, 'app.js'),
  plugins: [{
    name: 'varnolix-worker-source',
    setup(build) {
      build.onResolve({ filter: /^varnolix-worker-source$/ }, () => ({ path: 'worker', namespace: 'worker' }));
      build.onLoad({ filter: /.*/, namespace: 'worker' }, () => ({ contents: workerSource, loader: 'text' }));
    },
  }],
});
copyFileSync(join(here, 'index.html'), join(out, 'index.html'));
console.log(`web: built ${out}/index.html`);
