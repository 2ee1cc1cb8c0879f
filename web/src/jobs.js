// Jobs for the worker, from the page: run(args, inputs) resolves with the
// tool's result; cancel() ends the running job at once.
export function makeJobs(workerSource) {
  const url = URL.createObjectURL(new Blob([workerSource], { type: 'text/javascript' }));
  let worker = null;
  let next = 0;
  const waiting = new Map();

  function start() {
    worker = new Worker(url);
    worker.onmessage = (event) => {
      const { id, result, failure } = event.data;
      const job = waiting.get(id);
      if (!job) return;
      waiting.delete(id);
      if (failure) job.reject(new Error(failure));
      else job.resolve(result);
    };
  }
  start();

  return {
    run(args, inputs = {}) {
      const id = ++next;
      return new Promise((resolve, reject) => {
        waiting.set(id, { resolve, reject });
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
