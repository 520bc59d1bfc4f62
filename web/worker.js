// The worker of the page: runs one tool once, on the file the user picked, and sends back the
// console text, the exit status and every file the run wrote. The page starts a new worker for
// each run and ends it afterwards, so that each run has a fresh module and its memory is given
// back. Topas2brisalModule and HklextractModule, the tools' Emscripten factories, stand before
// this code in the same script.

'use strict';

// The folder the tool runs in: the picked file stands there under its own name, so that reports
// name it as the user picked it, and the tool writes its files there.
const kWorkFolder = '/work';
// Progress is sent at most this often (milliseconds), so that a fast read is not slowed down.
const kProgressInterval = 100;
// Emscripten's error number for an input/output error (its numbers are those of WASI).
const kErrnoIo = 29;

// Reads of the picked file: each one a slice of the File, never the whole, so that a file of
// gigabytes needs the memory of one slice. A read that goes back to the start of the file begins
// a new pass of the tool.
function slicedReader(file, reportProgress) {
  const reader = new FileReaderSync();
  let pass = 0;
  let furthest = 0;
  let lastReport = 0;
  return {
    read(stream, buffer, offset, length, position) {
      if (position === 0 && furthest > 0) pass += 1;
      if (pass === 0 && furthest === 0) pass = 1;
      if (position >= file.size || length === 0) return 0;
      const end = Math.min(file.size, position + length);
      let bytes;
      try {
        bytes = new Uint8Array(reader.readAsArrayBuffer(file.slice(position, end)));
      } catch (error) {
        // The browser refuses to read a file that was changed or removed after it was picked.
        throw new stream.node.FS_ErrnoError(kErrnoIo);
      }
      buffer.set(bytes, offset);
      furthest = Math.max(furthest, end);
      const now = Date.now();
      if (now - lastReport >= kProgressInterval) {
        lastReport = now;
        reportProgress(pass, end, file.size);
      }
      return bytes.length;
    },
    finish() {
      reportProgress(pass, file.size, file.size);
    },
  };
}

// Puts the picked file into the working folder: a file of the module's memory file system whose
// reads are slices of the File and which cannot be written.
function placePickedFile(FS, file, reader) {
  FS.mkdir(kWorkFolder);
  FS.chdir(kWorkFolder);
  FS.writeFile(file.name, new Uint8Array(0));
  const node = FS.lookupPath(`${kWorkFolder}/${file.name}`).node;
  node.usedBytes = file.size;
  node.timestamp = file.lastModified;
  node.FS_ErrnoError = FS.ErrnoError;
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
  const reader = slicedReader(request.file, (pass, position, size) => {
    postMessage({ type: 'progress', pass, position, size });
  });
  const module = await factory({
    stdin: () => null,
    stdout: consoleByte('out'),
    stderr: consoleByte('err'),
    onExit: (status) => { exitStatus = status; },
    quit: (status, toThrow) => { exitStatus = status; throw toThrow; },
  });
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
