// The page's worker: holds the WebAssembly tool and runs one job at a time,
// so that the page never waits on a computation. A job that the user cancels
// ends with the worker (the page starts a new one).
import createVarnolix from 'varnolix-web-module';
import { loadTool } from './tool.js';

const ready = loadTool(createVarnolix);

self.onmessage = async (event) => {
  const { id, args, inputs } = event.data;
  try {
    const tool = await ready;
    const started = performance.now();
    // Messages leave the worker while the job still runs: the page shows
    // the progress as it comes.
    const result = tool.run(args, inputs || {}, (line, fraction) => self.postMessage({ id, progress: { line, fraction } }));
    result.milliseconds = performance.now() - started;
    const transfer = Object.values(result.files).map((f) => f.buffer);
    self.postMessage({ id, result }, transfer);
  } catch (e) {
    self.postMessage({ id, failure: String(e && e.message ? e.message : e) });
  }
};
