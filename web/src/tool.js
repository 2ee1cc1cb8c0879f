// The command-line tool in WebAssembly: run(args, inputs) gives what the
// desktop varnolix-cli gives for the same arguments — its exit status, its
// standard output and error, and the files it wrote. Used by the page's
// worker and by node in the tests.

export async function loadTool(createVarnolix) {
  // Standard output and error as bytes (not a terminal, so the tool draws no
  // progress line of its own).
  let out = [];
  let err = [];
  let progress = null;
  const module = await createVarnolix({
    stdout: (byte) => out.push(byte),
    stderr: (byte) => err.push(byte),
    // The tool's progress line of long work, with the fraction done (-1:
    // the total is not known), while the job runs.
    onProgress: (line, fraction) => progress && progress(line, fraction),
  });
  const utf8 = new TextDecoder();
  const FS = module.FS;
  FS.mkdir('/job');
  let jobs = 0;

  // Runs one job in a fresh folder of the in-memory file system. inputs: an
  // object of file name → text or Uint8Array, written into the folder first;
  // onProgress(line, fraction), if given, hears of long work as it goes.
  // Gives { status, stdout, stderr, files: { name → Uint8Array } }.
  function run(args, inputs = {}, onProgress = null) {
    progress = onProgress;
    const dir = `/job/${++jobs}`;
    FS.mkdir(dir);
    FS.chdir(dir);
    for (const [name, data] of Object.entries(inputs)) FS.writeFile(name, data);
    out = [];
    err = [];
    const argv = args.map((a) => {
      const size = module.lengthBytesUTF8(a) + 1;
      const p = module._malloc(size);
      module.stringToUTF8(a, p, size);
      return p;
    });
    const table = module._malloc(4 * Math.max(argv.length, 1));
    argv.forEach((p, i) => module.HEAPU32[(table >> 2) + i] = p);
    let status;
    try {
      status = module._varnolix_run(argv.length, table);
    } catch (e) {
      if (e && e.name === 'ExitStatus') status = e.status;
      else throw e;
    } finally {
      progress = null;
      argv.forEach((p) => module._free(p));
      module._free(table);
    }
    // Whatever is left unflushed in the C library's streams is written now.
    const files = {};
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..' || name in inputs) continue;
      const path = `${dir}/${name}`;
      const mode = FS.stat(path).mode;
      if (!FS.isFile(mode)) continue;
      files[name] = (FS.chmod(path, 0o600), FS.readFile(path));
      files[name].mode = mode & 0o7777;
    }
    FS.chdir('/');
    removeTree(dir);
    module._fflush(0);
    return { status, stdout: utf8.decode(new Uint8Array(out)), stderr: utf8.decode(new Uint8Array(err)), files };
  }

  function removeTree(path) {
    for (const name of FS.readdir(path)) {
      if (name === '.' || name === '..') continue;
      const p = `${path}/${name}`;
      if (FS.isDir(FS.stat(p).mode)) removeTree(p);
      else FS.unlink(p);
    }
    FS.rmdir(path);
  }

  return { run };
}
