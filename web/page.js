// The page: the controls of both tools. Each run goes to a worker of its own (worker.js), which
// reads the picked file in slices while this thread keeps the page responsive.

'use strict';

// The crystal systems of hklextract's menu, letter and name, taken from its sources when the
// page is built.
const kCrystalSystems = @CRYSTAL_SYSTEMS@;

// The exit statuses of hklextract, in words.
const kHklextractStatusWords = {
  0: 'everything was extracted',
  1: 'nothing was extracted: the console says why',
  9: 'fatal error: permission to access file denied',
  24: 'fatal error: end-of-file during read',
  29: 'fatal error: file not found',
  38: 'fatal error: error during write',
  39: 'fatal error: error during read',
  43: 'fatal error: file name specification error',
  59: 'fatal error: list-directed I/O syntax error',
  64: 'fatal error: input conversion error',
};
const kTopas2brisalStatusWords = {
  0: 'the named copy was written',
  1: 'failed: the messages say why',
};

const workerUrl = URL.createObjectURL(
  new Blob([document.getElementById('worker-source').textContent], { type: 'text/javascript' }));

// One run of a tool in a new worker; progress goes to onProgress, the result comes back.
function runInWorker(request, onProgress) {
  return new Promise((resolve) => {
    const worker = new Worker(workerUrl);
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
      resolve({ console: [], status: null, failure: event.message || 'the worker failed', files: [] });
    };
    worker.postMessage(request);
  });
}

// The console text as the tool wrote it, standard error in its own colour.
function showConsole(element, pieces) {
  element.replaceChildren();
  const decoder = new TextDecoder();
  for (const piece of pieces) {
    const span = document.createElement('span');
    if (piece.stream === 'err') span.className = 'err';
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

// The name a saved file gets: the last part of the name the tool wrote it under.
function downloadName(name) {
  return name.split('/').pop();
}

function saveButton(label, action) {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'save';
  button.textContent = label;
  button.addEventListener('click', action);
  return button;
}

function showSaves(container, files, zipName) {
  container.replaceChildren();
  for (const file of files) {
    const name = downloadName(file.name);
    const button = saveButton(`Save ${name}`, () => saveAs(name, new Blob([file.bytes], { type: 'application/octet-stream' })));
    button.dataset.file = name;
    container.append(button);
  }
  if (zipName && files.length > 1) {
    const button = saveButton(`Save all ${files.length} (${zipName})`, () => {
      saveAs(zipName, zipArchive(files.map((file) => ({ name: downloadName(file.name), bytes: file.bytes }))));
    });
    button.dataset.file = zipName;
    button.id = 'hkl-save-all';
    container.append(button);
  }
}

// A file picker with a drop zone; onPick gets the File.
function filePicker(dropId, inputId, nameId, onPick) {
  const drop = document.getElementById(dropId);
  const input = document.getElementById(inputId);
  const shown = document.getElementById(nameId);
  const pick = (file) => {
    if (!file) return;
    shown.textContent = `${file.name} (${file.size.toLocaleString('en')} bytes)`;
    drop.classList.add('picked');
    onPick(file);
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

// The copy's name: the input's name with _named before its extension, as topas2brisal is given.
function namedCopyName(name) {
  const dot = name.lastIndexOf('.');
  if (dot <= 0) return `${name}_named`;
  return `${name.slice(0, dot)}_named${name.slice(dot)}`;
}

// The proposed reflection file name: the output's name with .hkl for its extension.
function proposedHklName(name) {
  const dot = name.lastIndexOf('.');
  return `${dot <= 0 ? name : name.slice(0, dot)}.hkl`;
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
  view.status.textContent = 'Running...';
  view.saves.replaceChildren();
  view.console.replaceChildren();
}

// What the run gave: the console text, the exit status in words, the files to save.
function showRun(view, result, words, zipName) {
  showConsole(view.console, result.console);
  showStatus(view.status, result, words);
  showSaves(view.saves, result.files, zipName);
}

function setUpNaming() {
  let picked = null;
  const view = runView('t2b');
  filePicker('t2b-drop', 't2b-file', 't2b-file-name', (file) => {
    picked = file;
    view.run.disabled = false;
  });
  view.run.addEventListener('click', async () => {
    startRun(view);
    const result = await runInWorker(
      { tool: 'topas2brisal', file: picked, outName: namedCopyName(picked.name) }, () => {});
    showRun(view, result, kTopas2brisalStatusWords, null);
    markFinished(view.status);
    view.run.disabled = false;
  });
}

function setUpExtraction() {
  let picked = null;
  const view = runView('hkl');
  const hklName = document.getElementById('hkl-name');
  const letter = document.getElementById('hkl-letter');
  const progress = document.getElementById('hkl-progress');
  const progressBar = document.getElementById('hkl-progress-bar');
  const progressText = document.getElementById('hkl-progress-text');
  const overview = document.getElementById('hkl-overview');
  for (const system of kCrystalSystems) {
    const option = document.createElement('option');
    option.value = system.letter;
    option.textContent = `${system.letter} - ${system.name}`;
    letter.append(option);
  }
  filePicker('hkl-drop', 'hkl-file', 'hkl-file-name', (file) => {
    picked = file;
    hklName.value = proposedHklName(file.name);
    view.run.disabled = false;
  });
  view.run.addEventListener('click', async () => {
    startRun(view);
    overview.hidden = true;
    progress.hidden = false;
    progressBar.value = 0;
    progressText.textContent = 'Starting...';
    const request = { tool: 'hklextract', file: picked, hklName: hklName.value, letter: letter.value };
    const result = await runInWorker(request, ({ pass, position, size }) => {
      const done = size > 0 ? position / size : 1;
      progressBar.value = Math.min(3, Math.max(0, pass - 1) + done);
      progressText.textContent = `Pass ${pass} of 3: ${Math.floor(done * 100)} %`;
    });
    progressText.textContent = 'Done';
    // The reflection file comes first (worker.js); the zip is named after it.
    const stem = downloadName(result.files[0] ? result.files[0].name : 'hklextract').replace(/\.[^.]*$/, '');
    showRun(view, result, kHklextractStatusWords, `${stem}_files.zip`);
    const reflectionFile = result.status === 0 ? result.files[0] : null;
    if (reflectionFile && reflectionFile.bytes.length > 0) {
      overview.hidden = false;
      showOverview(reflectionFile.bytes, result.angles);
    }
    markFinished(view.status);
    view.run.disabled = false;
  });
}

setUpNaming();
setUpExtraction();
