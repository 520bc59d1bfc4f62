// The worker of the page: runs one tool once, on the file the user picked, and sends back the
// console text, the exit status and every file the run wrote. The page starts a new worker for
// each run and ends it afterwards, so that each run has a fresh module and its memory is given
// back. Topas2brisalModule and HklextractModule, the tools' Emscripten factories, and
// list_angles.js stand before this code in the same script.

'use strict';

// The folder the tool runs in: the picked file stands there under its own name, so that reports
// name it as the user picked it, and the tool writes its files there.
const kWorkFolder = '/work';
// Progress is sent at most this often (milliseconds), so that a fast read is not slowed down.
const kProgressInterval = 100;
// Emscripten's error number for an input/output error (its numbers are those of WASI).
const kErrnoIo = 29;

// The picked file is read in slices of this size, each serving the tool's reads inside it: a
// file of gigabytes needs the memory of one slice, and the browser is asked for few of them.
const kSliceBytes = 8 << 20;
// A slice reaches this far past its end, so that a keyword across its end is found in it.
const kSliceOverlap = 16;
// Short-lived objects made after each slice is read. Each read of the browser's gives a new
// buffer, and the tool's run, one long call, allocates next to nothing in JavaScript: left
// alone, the engine collects those buffers so late that a file of 1.6 GB took 1 GB of the
// browser's memory (bench/web_benchmark.sh). These objects bring on a collection of the young
// objects, which frees the buffer just copied into the slice while it is still young; the
// browser then stays within some 100 MB of an idle page. (A browser without the need pays about
// a millisecond a slice.)
const kYoungObjectsPerSlice = 100000;

// Makes young garbage, so that the engine collects what died young.
function bringOnYoungCollection() {
  let last = null;
  for (let i = 0; i < kYoungObjectsPerSlice; i += 1) last = { i };
  return last;
}

// Reads of the picked file, in slices of the File, never the whole. A read that goes back to the
// start of the file begins a new pass of the tool; the first pass shows its slices to `finder`.
// A read the browser refuses is an input/output error of the module's file system (ErrnoError).
function slicedReader(file, finder, reportProgress, ErrnoError) {
  const reader = new FileReaderSync();
  const storage = new Uint8Array(kSliceBytes + kSliceOverlap);
  let slice = storage.subarray(0, 0);
  let sliceStart = 0;
  let pass = 0;
  let furthest = 0;
  let lastReport = 0;
  const load = (position) => {
    const end = Math.min(file.size, position + kSliceBytes + kSliceOverlap);
    const read = new Uint8Array(reader.readAsArrayBuffer(file.slice(position, end)));
    storage.set(read);
    slice = storage.subarray(0, read.length);
    sliceStart = position;
    bringOnYoungCollection();
    if (pass === 1) finder.search(slice, sliceStart);
  };
  return {
    read(stream, buffer, offset, length, position) {
      if (position === 0 && furthest > 0) pass += 1;
      if (pass === 0) pass = 1;
      if (position >= file.size || length === 0) return 0;
      const wanted = Math.min(length, file.size - position);
      if (position < sliceStart || position + wanted > sliceStart + slice.length) {
        try {
          load(position);
        } catch (error) {
          // The browser refuses to read a file that was changed or removed after it was picked.
          throw new ErrnoError(kErrnoIo);
        }
      }
      const from = position - sliceStart;
      const count = Math.min(wanted, slice.length - from);
      buffer.set(slice.subarray(from, from + count), offset);
      furthest = Math.max(furthest, position + count);
      const now = Date.now();
      if (now - lastReport >= kProgressInterval) {
        lastReport = now;
        reportProgress(pass, position + count, file.size);
      }
      return count;
    },
    finish() {
      reportProgress(pass, file.size, file.size);
    },
  };
}

// Puts the picked file into the working folder: a file of the module's memory file system whose
// reads are those of `reader` and which cannot be written.
function placePickedFile(FS, file, reader) {
  FS.mkdir(kWorkFolder);
  FS.chdir(kWorkFolder);
  FS.writeFile(file.name, new Uint8Array(0));
  const node = FS.lookupPath(`${kWorkFolder}/${file.name}`).node;
  node.usedBytes = file.size;
  node.timestamp = file.lastModified;
  node.stream_ops = Object.assign({}, node.stream_ops, {
    read: reader.read,
    write() { throw new FS.ErrnoError(kErrnoIo); },
  });
}

// Every file the run left in the working folder, but the picked one: for hklextract the
// reflection file first, then the two run-parameter files.
function writtenFiles(FS, pickedName) {
  const names = FS.readdir(kWorkFolder).filter((name) => {
    if (name === '.' || name === '..' || name === pickedName) return false;
    return FS.isFile(FS.stat(`${kWorkFolder}/${name}`).mode);
  });
  const runParameterFiles = ['parameter_input.asc', 'advanced.asc'];
  names.sort((a, b) => runParameterFiles.indexOf(a) - runParameterFiles.indexOf(b));
  return names.map((name) => ({ name, bytes: FS.readFile(`${kWorkFolder}/${name}`) }));
}

// The command line of a run, as the console tools take it: hklextract gets its three answers
// as arguments, and standard input stays empty.
function commandLine(request) {
  if (request.tool === 'topas2brisal') return [request.file.name, request.outName];
  return [request.file.name, request.hklName, request.letter];
}

// The 2θ of the reflections written, one per record of the reflection file (the first file).
function anglesOfRecords(file, finder, files) {
  if (files.length === 0) return null;
  const records = files[0].bytes;
  let count = 0;
  for (let i = records.indexOf(10); i >= 0; i = records.indexOf(10, i + 1)) count += 1;
  if (count === 0) return null;
  try {
    return listAngles(file, finder.places, count);
  } catch (error) {
    return null;
  }
}

async function runTool(request) {
  const factory = request.tool === 'topas2brisal' ? Topas2brisalModule : HklextractModule;
  // The console as the tool writes it: the bytes of standard output and standard error in the
  // order written, each piece marked with its stream.
  const consolePieces = [];
  const consoleByte = (stream) => (code) => {
    if (code === null || code === undefined) return;
    const last = consolePieces[consolePieces.length - 1];
    if (last && last.stream === stream) last.bytes.push(code & 0xff);
    else consolePieces.push({ stream, bytes: [code & 0xff] });
  };
  let exitStatus = null;
  const module = await factory({
    stdin: () => null,
    stdout: consoleByte('out'),
    stderr: consoleByte('err'),
    onExit: (status) => { exitStatus = status; },
    quit: (status, toThrow) => { exitStatus = status; throw toThrow; },
  });
  const finder = keywordFinder();
  const reader = slicedReader(request.file, finder, (pass, position, size) => {
    postMessage({ type: 'progress', pass, position, size });
  }, module.FS.ErrnoError);
  placePickedFile(module.FS, request.file, reader);
  let failure = null;
  try {
    const returned = module.callMain(commandLine(request));
    if (exitStatus === null) exitStatus = returned;
  } catch (error) {
    if (exitStatus === null || !(error && error.name === 'ExitStatus')) {
      failure = String(error && error.message ? error.message : error);
    }
  }
  reader.finish();
  const files = writtenFiles(module.FS, request.file.name);
  return {
    type: 'done',
    console: consolePieces.map((piece) => ({ stream: piece.stream, bytes: new Uint8Array(piece.bytes) })),
    status: failure === null ? exitStatus : null,
    failure,
    files,
    angles: request.tool === 'hklextract' && exitStatus === 0 ? anglesOfRecords(request.file, finder, files) : null,
  };
}

self.onmessage = async (event) => {
  try {
    const result = await runTool(event.data);
    postMessage(result, result.files.map((file) => file.bytes.buffer));
  } catch (error) {
    postMessage({ type: 'done', console: [], status: null, failure: String(error), files: [] });
  }
};
