// The worker of the page: runs one tool once, on the file the user picked, and sends back the
// console text, the exit status and every file the run wrote; or reads the 2θ of the reflection
// list for the plot. The page starts a new worker for each and ends it afterwards, so that each
// run has a fresh module and its memory is given back. kPageFacts and one tool's module
// (Topas2brisalModule, HklextractSimdModule or HklextractModule) stand before this code in the
// same script.

'use strict';

// The folder the tool runs in: the picked file stands there under its own name, so that reports
// name it as the user picked it, and the tool writes its files there.
const kWorkFolder = '/work';
// Progress is sent at most this often (milliseconds), so that a fast read is not slowed down.
const kProgressInterval = 100;
// Emscripten's error numbers (those of WASI): an input/output error, an operation not permitted.
const kErrnoIo = 29;
const kErrnoNotPermitted = 63;
// The picked file as a regular file that its owner may write, as on the disk: the tools find
// out that it is their input by what it is, not by a refusal to open it.
const kPickedFileMode = 0o100644;

// The picked file is read in slices of this size, each serving the tool's reads inside it: a
// file of gigabytes needs the memory of a few slices, and the browser is asked for few of them
// (bench/web_benchmark.sh measures the sizes).
const kSliceBytes = 16 << 20;
// Short-lived objects made after each slice is read. Each read of the browser's gives a new
// buffer, and the tool's run, one long call, allocates next to nothing in JavaScript: left
// alone, the engine collects those buffers so late that a file of 1.6 GB took 1 GB of the
// browser's memory. These objects bring on a collection of the young objects, which frees the
// slice before last while it is still young.
const kYoungObjectsPerSlice = 100000;

// The tool's Emscripten factory, the one module that stands before this code.
const kToolModule = self.Topas2brisalModule || self.HklextractSimdModule || self.HklextractModule;
// Which column reader the module reads the matrix with, for the benchmark and the tests.
const kColumnReader = self.Topas2brisalModule ? null : self.HklextractSimdModule ? 'simd' : 'portable';

// Makes young garbage, so that the engine collects what died young.
function bringOnYoungCollection() {
  let last = null;
  for (let i = 0; i < kYoungObjectsPerSlice; i += 1) last = { i };
  return last;
}

// The time spent in each part of a run, in milliseconds, for bench/web_benchmark.sh: reading is
// the browser's reads and the copies into the module; scanning the tool's own work from its
// start to the end of pass 2 (the goodness of fit, the reflection list), the matrix that of
// pass 3, and writing what follows the last read (the files, the end of the run).
function partTimer() {
  const parts = { reading: 0, scanning: 0, matrix: 0, writing: 0 };
  let pass = 0;
  let mark = performance.now();
  const close = () => {
    const now = performance.now();
    const spent = now - mark;
    mark = now;
    return spent;
  };
  return {
    parts,
    startRead(nextPass) {
      parts[pass < 3 ? 'scanning' : 'matrix'] += close();
      pass = nextPass;
    },
    endRead() {
      parts.reading += close();
    },
    finish() {
      parts.writing += close();
    },
  };
}

// Reads of the picked file, in slices of the File, never the whole; the slice at the start is
// kept, since every pass starts there. A read that goes back to the start of the file begins a
// new pass of the tool. A read the browser refuses is an input/output error (ErrnoError).
function slicedReader(file, timer, reportProgress, ErrnoError) {
  const reader = new FileReaderSync();
  let first = null;
  let slice = new Uint8Array(0);
  let sliceStart = 0;
  let pass = 0;
  let furthest = 0;
  let lastReport = 0;
  const load = (position) => {
    if (position === 0 && first) {
      slice = first;
    } else {
      const end = Math.min(file.size, position + kSliceBytes);
      slice = new Uint8Array(reader.readAsArrayBuffer(file.slice(position, end)));
      if (position === 0) first = slice;
      bringOnYoungCollection();
    }
    sliceStart = position;
  };
  return {
    read(stream, buffer, offset, length, position) {
      if (position === 0 && furthest > 0) pass += 1;
      if (pass === 0) pass = 1;
      timer.startRead(pass);
      try {
        if (position >= file.size || length === 0) return 0;
        if (position < sliceStart || position >= sliceStart + slice.length) {
          try {
            load(position);
          } catch (error) {
            // The browser refuses to read a file that was changed or removed after it was picked.
            throw new ErrnoError(kErrnoIo);
          }
        }
        const from = position - sliceStart;
        const count = Math.min(length, slice.length - from);
        buffer.set(slice.subarray(from, from + count), offset);
        furthest = Math.max(furthest, position + count);
        const now = Date.now();
        if (now - lastReport >= kProgressInterval) {
          lastReport = now;
          reportProgress(pass, position + count, file.size);
        }
        return count;
      } finally {
        timer.endRead();
      }
    },
    finish() {
      reportProgress(pass, file.size, file.size);
    },
  };
}

// The picked file as a file system node of its own in the working folder, as Emscripten's
// WORKERFS makes its nodes: it reads through `reader`, and cannot be written or cut.
function placePickedFile(FS, file, reader) {
  FS.mkdir(kWorkFolder);
  FS.chdir(kWorkFolder);
  const node = FS.createNode(FS.lookupPath(kWorkFolder).node, file.name, kPickedFileMode, 0);
  const time = new Date(file.lastModified);
  node.node_ops = {
    getattr: () => ({
      dev: 1, ino: node.id, mode: node.mode, nlink: 1, uid: 0, gid: 0, rdev: 0, size: file.size,
      atime: time, mtime: time, ctime: time, blksize: 4096, blocks: Math.ceil(file.size / 4096),
    }),
    setattr() { throw new FS.ErrnoError(kErrnoNotPermitted); },
  };
  node.stream_ops = {
    read: reader.read,
    write() { throw new FS.ErrnoError(kErrnoIo); },
    llseek(stream, offset, whence) {
      const base = whence === 1 ? stream.position : whence === 2 ? file.size : 0;
      return base + offset;
    },
  };
}

// Every file the run left in the working folder, by its name there (the picked file is none of
// the folder's own entries).
function writtenFiles(FS) {
  return FS.readdir(kWorkFolder)
    .filter((name) => name !== '.' && name !== '..' && FS.isFile(FS.stat(`${kWorkFolder}/${name}`).mode))
    .map((name) => ({ name, bytes: FS.readFile(`${kWorkFolder}/${name}`) }));
}

// Standard input that gives the answers of `session` as typed, one line to each read, as a console
// gives them; then the end of the input. Each answer is also shown where it was typed.
function typedAnswers(session, echo) {
  let line = null;
  let next = 0;
  return () => {
    if (line === null) {
      if (session.answers.length === 0) return null;
      line = new TextEncoder().encode(`${session.answers.shift()}\n`);
      next = 0;
      echo(line);
    }
    if (next === line.length) {
      line = null;
      return null;  // the end of this read; the next read takes the next answer
    }
    next += 1;
    return line[next - 1];
  };
}

// What the module of this worker writes and is told during the one request it serves: the
// console as the tool writes it (the bytes of standard output and standard error in the order
// written, and the typed answers, each piece marked with its stream), the answers still to be
// typed, and the exit status.
const session = { consolePieces: [], answers: [], exit: { status: null } };

// The module, started as soon as the worker is, so that it is ready when the request comes.
function startModule() {
  const consoleByte = (stream) => (code) => {
    if (code === null || code === undefined) return;
    const pieces = session.consolePieces;
    const last = pieces[pieces.length - 1];
    if (last && last.stream === stream) last.bytes.push(code & 0xff);
    else pieces.push({ stream, bytes: [code & 0xff] });
  };
  const echo = (bytes) => session.consolePieces.push({ stream: 'typed', bytes: Array.from(bytes) });
  return kToolModule({
    stdin: typedAnswers(session, echo),
    stdout: consoleByte('out'),
    stderr: consoleByte('err'),
    onExit: (status) => { session.exit.status = status; },
    quit: (status, toThrow) => { session.exit.status = status; throw toThrow; },
  });
}
const startedModule = startModule();

// Runs main, or another function of the module; the reason it stopped when it did not exit.
function runToExit(exit, run) {
  try {
    const returned = run();
    if (exit.status === null) exit.status = returned;
    return null;
  } catch (error) {
    if (exit.status !== null && error && error.name === 'ExitStatus') return null;
    return String(error && error.message ? error.message : error);
  }
}

async function runTool(request) {
  const started = performance.now();
  const module = await startedModule;
  const { exit } = session;
  session.answers = [...(request.answers || [])];
  const timer = partTimer();
  const reader = slicedReader(request.file, timer, (pass, position, size) => {
    postMessage({ type: 'progress', pass, position, size });
  }, module.FS.ErrnoError);
  placePickedFile(module.FS, request.file, reader);
  const moduleStart = performance.now() - started;
  // topas2brisal as a file dropped on it: its one argument the full path, so that a name that
  // begins with "-" is a file's; the copy goes beside it, and the tool names it on stdout.
  // hklextract as typed at its prompts.
  const failure = runToExit(exit, () => module.callMain(
    request.tool === 'topas2brisal' ? [`${kWorkFolder}/${request.file.name}`] : []));
  timer.finish();
  reader.finish();
  const files = writtenFiles(module.FS);
  return {
    type: 'done',
    console: session.consolePieces.map((piece) => ({ stream: piece.stream, bytes: new Uint8Array(piece.bytes) })),
    status: failure === null ? exit.status : null,
    failure,
    files,
    columns: kColumnReader,
    parts: { module: moduleStart, ...timer.parts, sliceMiB: kSliceBytes / (1 << 20) },
  };
}

// The 2θ of the list, by the module's reading of it (web/reflection_angles.cpp); null when the
// list cannot be read so.
async function readAngles(request) {
  const module = await startedModule;
  const { exit } = session;
  placePickedFile(module.FS, request.file,
    slicedReader(request.file, partTimer(), () => {}, module.FS.ErrnoError));
  let angles = null;
  runToExit(exit, () => {
    const size = module.lengthBytesUTF8(request.file.name) + 1;
    const name = module._malloc(size);
    const count = module._malloc(4);
    module.stringToUTF8(request.file.name, name, size);
    const first = module._reflection_angles(name, count) / 8;
    const found = module.HEAPU32[count / 4];
    if (found > 0) angles = Array.from(module.HEAPF64.subarray(first, first + found));
    module._free(name);
    module._free(count);
    return 0;
  });
  return { type: 'done', angles };
}

self.onmessage = async (event) => {
  try {
    if (event.data.tool === 'angles') {
      postMessage(await readAngles(event.data));
      return;
    }
    const result = await runTool(event.data);
    postMessage(result, result.files.map((file) => file.bytes.buffer));
  } catch (error) {
    postMessage({ type: 'done', console: [], status: null, failure: String(error), files: [], angles: null });
  }
};
