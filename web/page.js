// The page: the controls of both tools. Each run goes to a worker of its own (worker.js), which
// reads the picked file in slices while this thread keeps the page responsive. kPageFacts
// (web/page_facts.cpp) and names.js stand before this code.

'use strict';

// The exit statuses of hklextract, in words: the fatal report's text for each of its codes.
const kHklextractStatusWords = {
  0: 'everything was extracted',
  1: 'nothing was extracted: the console says why',
  ...Object.fromEntries(Object.entries(kPageFacts.reportTexts).map(([code, text]) => [code, `fatal error: ${text}`])),
};
const kTopas2brisalStatusWords = {
  0: 'the named copy was written',
  1: 'failed: the messages say why',
};

// A WebAssembly module of one function that uses a SIMD instruction: valid where the browser
// runs WebAssembly SIMD.
const kSimdProbe = new Uint8Array([
  0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0,
  253, 15, 253, 98, 11,
]);
// hklextract with its matrix columns read in WebAssembly SIMD where the browser runs it, else
// the module with the portable column reader; page.html?columns=portable asks for that one, as
// a browser without SIMD runs the page.
const kHklextractWorker = new URLSearchParams(location.search).get('columns') !== 'portable' &&
  WebAssembly.validate(kSimdProbe) ? 'hklextract-simd' : 'hklextract';

// The script of each worker: the tool's module and worker.js, made into an address when first
// used.
const workerUrls = new Map();
function workerUrl(tool) {
  const source = tool === 'topas2brisal' ? 'topas2brisal' : kHklextractWorker;
  if (!workerUrls.has(source)) {
    const text = document.getElementById(`worker-${source}`).textContent;
    workerUrls.set(source, URL.createObjectURL(new Blob([text], { type: 'text/javascript' })));
  }
  return workerUrls.get(source);
}

// Workers started ahead, one for each kind of request (a tool's run, the 2θ of the list), each
// starting its module while the user picks the file and types the answers.
const readyWorkers = new Map();
function prepareWorker(tool) {
  if (!readyWorkers.has(tool)) readyWorkers.set(tool, new Worker(workerUrl(tool)));
}

// One request in a worker of its own, started ahead or now, and ended with the request; the
// next request of its kind gets a new one. Progress goes to onProgress, the result comes back.
function runInWorker(request, onProgress) {
  return new Promise((resolve) => {
    const worker = readyWorkers.get(request.tool) || new Worker(workerUrl(request.tool));
    readyWorkers.delete(request.tool);
    worker.onmessage = (event) => {
      if (event.data.type === 'progress') {
        onProgress(event.data);
        return;
      }
      worker.terminate();
      resolve(event.data);
    };
    worker.onerror = (event) => {
      worker.terminate();
      resolve({ console: [], status: null, failure: event.message || 'the worker failed', files: [], angles: null });
    };
    worker.postMessage(request);
  });
}

// The console text as the tool wrote it, standard error in its own colour, and the answers
// where a console shows them as they are typed.
function showConsole(element, pieces) {
  element.replaceChildren();
  element.dataset.ran = '';
  const decoder = new TextDecoder();
  for (const piece of pieces) {
    const span = document.createElement('span');
    if (piece.stream !== 'out') span.className = piece.stream;
    span.textContent = decoder.decode(piece.bytes);
    element.append(span);
  }
}

function showStatus(element, result, words) {
  element.dataset.code = result.status === null ? '' : String(result.status);
  if (result.status === null) {
    element.dataset.state = 'failed';
    element.textContent = `The run stopped: ${result.failure}`;
    return;
  }
  element.dataset.state = result.status === 0 ? 'ok' : 'failed';
  const meaning = words[result.status] || 'unknown status';
  element.textContent = `Exit status ${result.status}: ${meaning}`;
}

// Counts the runs that have ended, everything of them shown: what a script driving the page
// waits for.
function markFinished(status) {
  status.dataset.finished = String(Number(status.dataset.finished || 0) + 1);
}

// Saves bytes under a name through the browser's download, as a file of the user's choice.
function saveAs(name, blob) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

function sizeText(bytes) {
  return bytes === 0 ? 'empty' : `${bytes.toLocaleString('en')} bytes`;
}

function saveButton(label, action) {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'save';
  button.textContent = label;
  button.addEventListener('click', action);
  return button;
}

// A button for each file, under its name in the tool's folder, with its size; `first` comes
// first (the reflection file, the named copy), and a zip of them all when there are several.
function showSaves(container, files, first, zipName) {
  container.replaceChildren();
  const ordered = [...files].sort((a, b) => (b.name === first) - (a.name === first));
  for (const file of ordered) {
    const button = saveButton(`Save ${file.name} (${sizeText(file.bytes.length)})`,
      () => saveAs(file.name, new Blob([file.bytes], { type: 'application/octet-stream' })));
    button.dataset.file = file.name;
    if (file.bytes.length === 0) button.classList.add('empty');
    container.append(button);
  }
  if (zipName && files.length > 1) {
    const button = saveButton(`Save all ${files.length} (${zipName})`,
      () => saveAs(zipName, zipArchive(ordered)));
    button.dataset.file = zipName;
    button.id = 'hkl-save-all';
    container.append(button);
  }
}

// A file picker with a drop zone; onPick gets the File and says why it cannot be used, or null.
function filePicker(prefix, onPick) {
  const drop = document.getElementById(`${prefix}-drop`);
  const input = document.getElementById(`${prefix}-file`);
  const shown = document.getElementById(`${prefix}-file-name`);
  const message = document.getElementById(`${prefix}-file-message`);
  const pick = (file) => {
    if (!file) return;
    shown.textContent = `${file.name} (${file.size.toLocaleString('en')} bytes)`;
    drop.classList.add('picked');
    message.textContent = onPick(file) || '';
  };
  input.addEventListener('change', () => pick(input.files[0]));
  drop.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('over');
  });
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    pick(event.dataTransfer.files[0]);
  });
}

// The proposed reflection file name: the output's name with .hkl for its extension.
function proposedHklName(name) {
  const dot = name.lastIndexOf('.');
  return `${dot <= 0 ? name : name.slice(0, dot)}.hkl`;
}

// The zip of a run's files: the reflection file's name without its extension, then _files.zip;
// for a name too long for that, the tool's.
function zipName(reflectionName) {
  const name = `${reflectionName.replace(/\.[^.]*$/, '')}_files.zip`;
  return savedNameProblem(name) ? 'hklextract_files.zip' : name;
}

// The name after "wrote " on the tool's standard output: the copy it wrote whole.
function writtenName(pieces) {
  const output = new TextDecoder().decode(new Uint8Array(pieces
    .filter((piece) => piece.stream === 'out').flatMap((piece) => Array.from(piece.bytes))));
  const line = output.split('\r\n').find((text) => text.startsWith('wrote '));
  return line ? line.slice('wrote '.length).split('/').pop() : null;
}

// The controls of one tool's run: its button, status, console and save buttons.
function runView(prefix) {
  return {
    run: document.getElementById(`${prefix}-run`),
    status: document.getElementById(`${prefix}-status`),
    console: document.getElementById(`${prefix}-console`),
    saves: document.getElementById(`${prefix}-saves`),
  };
}

// Clears what the last run showed, while the next one runs.
function startRun(view) {
  view.run.disabled = true;
  view.status.dataset.state = 'running';
  view.status.dataset.code = '';
  view.status.textContent = 'Running...';
  view.saves.replaceChildren();
  view.console.replaceChildren();
  delete view.console.dataset.ran;
}

// A click that starts a run: whatever happens in it, the button can be pressed again and the
// run counts as finished.
function runHandler(view, run) {
  return async () => {
    if (view.run.disabled) return;
    try {
      await run();
    } catch (error) {
      view.status.dataset.state = 'failed';
      view.status.textContent = `The page failed: ${error && error.message ? error.message : error}`;
      console.error(error);
    } finally {
      view.run.disabled = false;
      markFinished(view.status);
    }
  };
}

function setUpNaming() {
  let picked = null;
  const view = runView('t2b');
  filePicker('t2b', (file) => {
    // The copy is named after the input, so a name the browser would change changes the copy's.
    const problem = savedNameProblem(file.name);
    picked = problem ? null : file;
    view.run.disabled = picked === null;
    if (picked) prepareWorker('topas2brisal');
    return problem && `${problem} Rename the file and pick it again.`;
  });
  view.run.addEventListener('click', runHandler(view, async () => {
    startRun(view);
    const result = await runInWorker({ tool: 'topas2brisal', file: picked }, () => {});
    prepareWorker('topas2brisal');
    showConsole(view.console, result.console);
    showStatus(view.status, result, kTopas2brisalStatusWords);
    showSaves(view.saves, result.files, writtenName(result.console), null);
  }));
}

function setUpExtraction() {
  let picked = null;
  const view = runView('hkl');
  const hklName = document.getElementById('hkl-name');
  const nameMessage = document.getElementById('hkl-name-message');
  const letter = document.getElementById('hkl-letter');
  const progress = document.getElementById('hkl-progress');
  const progressBar = document.getElementById('hkl-progress-bar');
  const progressText = document.getElementById('hkl-progress-text');
  const overview = document.getElementById('hkl-overview');
  for (const system of kPageFacts.crystalSystems) {
    const option = document.createElement('option');
    option.value = system.letter;
    option.textContent = `${system.letter} - ${system.name.trim()}`;
    letter.append(option);
  }
  const checkName = () => {
    const problem = savedNameProblem(hklName.value);
    nameMessage.textContent = problem || '';
    hklName.setAttribute('aria-invalid', problem ? 'true' : 'false');
    return problem === null;
  };
  hklName.addEventListener('input', checkName);
  filePicker('hkl', (file) => {
    const problem = answerNameProblem(file.name);
    picked = problem ? null : file;
    if (picked) {
      hklName.value = proposedHklName(file.name);
      checkName();
      prepareWorker('hklextract');
      prepareWorker('angles');
    }
    view.run.disabled = picked === null;
    return problem;
  });
  view.run.addEventListener('click', runHandler(view, async () => {
    if (!checkName()) {
      hklName.focus();
      return;
    }
    startRun(view);
    overview.hidden = true;
    progress.hidden = false;
    progress.dataset.state = 'running';
    progressBar.value = 0;
    progressText.textContent = 'Starting...';
    const name = hklName.value;
    // The 2θ of the plot are read beside the run, on another core where there is one.
    const angles = runInWorker({ tool: 'angles', file: picked }, () => {});
    const result = await runInWorker(
      { tool: 'hklextract', file: picked, answers: [picked.name, name, letter.value] },
      ({ pass, position, size }) => {
        const done = size > 0 ? position / size : 1;
        progressBar.value = Math.min(3, Math.max(0, pass - 1) + done);
        progressText.textContent = `Pass ${pass} of 3: ${Math.floor(done * 100)} %`;
      });
    prepareWorker('hklextract');
    prepareWorker('angles');
    const complete = result.status === 0;
    progress.dataset.state = complete ? 'done' : 'stopped';
    if (complete) progressBar.value = 3;
    progressText.textContent = complete ? 'Done'
      : `The run stopped${result.status === null ? '' : ` with exit status ${result.status}`}`;
    showConsole(view.console, result.console);
    showStatus(view.status, result, kHklextractStatusWords);
    // The reflection file is the one under the name parameter_input.asc gives, which is the
    // name typed: the page takes only names that the tool writes as typed.
    showSaves(view.saves, result.files, name, zipName(name));
    view.status.dataset.columns = result.columns || '';
    view.status.dataset.parts = JSON.stringify(result.parts || {});
    const reflectionFile = complete ? result.files.find((file) => file.name === name) : null;
    if (reflectionFile && reflectionFile.bytes.length > 0) {
      overview.hidden = false;
      showOverview(reflectionFile.bytes, (await angles).angles);
    }
  }));
}

setUpNaming();
setUpExtraction();
