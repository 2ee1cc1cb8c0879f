// Jobs for the worker, from the page: run(args, inputs, { onProgress })
// resolves with the tool's result, and onProgress(line, fraction) hears of
// long work meanwhile; cancel() ends the running job at once.
export function makeJobs(workerSource) {
  const url = URL.createObjectURL(new Blob([workerSource], { type: 'text/javascript' }));
  let worker = null;
  let next = 0;
  const waiting = new Map();

  function start() {
    worker = new Worker(url);
    worker.onmessage = (event) => {
      const { id, result, failure, progress } = event.data;
      const job = waiting.get(id);
      if (!job) return;
      if (progress) {
        if (job.onProgress) job.onProgress(progress.line, progress.fraction);
        return;
      }
      waiting.delete(id);
      if (failure) job.reject(new Error(failure));
      else job.resolve(result);
    };
  }
  start();

  return {
    run(args, inputs = {}, { onProgress = null } = {}) {
      const id = ++next;
      return new Promise((resolve, reject) => {
        waiting.set(id, { resolve, reject, onProgress });
        worker.postMessage({ id, args, inputs });
      });
    },
    // Ends every job in flight; their promises reject with "已取消".
    cancel() {
      worker.terminate();
      for (const job of waiting.values()) job.reject(new Error('已取消'));
      waiting.clear();
      start();
    },
    get busy() {
      return waiting.size > 0;
    },
  };
}
