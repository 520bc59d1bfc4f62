// Works the web page in headless Chromium as a user would, for one run of one tool:
//
//   node drive.mjs PAGE topas2brisal WORKDIR in_file [out_file]
//   node drive.mjs PAGE hklextract WORKDIR TOPAS_file HKL_file letter
//
// opens PAGE from the disk (file://; or from the server an http:// or https:// PAGE names), puts the file of WORKDIR that the arguments name into the
// tool's picker, fills in the other answers (the reflection file name, the crystal system), runs,
// and saves every file the page offers, each through its own button, into WORKDIR, with
// console.txt (the console text shown) and status (the exit status shown, or the reason the run
// stopped). out_file, when given, must be the name the page gives the copy (in_file with _named
// before its extension). SCREENSHOT=file.png in the environment saves a picture of the page
// after the run; DROP=1 drops the file on the tool's drop zone instead of picking it;
// ELAPSED=file writes there the seconds from the click on the run button to the
// end of the run shown, and the longest task of the page's thread meanwhile in milliseconds (0:
// none over 50 ms, the browser's threshold of a long task). Exit status 0 when the page was worked through, 2 when it could not be,
// 77 when Chromium cannot be started on this machine: nothing of the page was tried then.

import { mkdtemp, readdir, rename, rm, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const kChromium = process.env.CHROMIUM || '/usr/bin/chromium';
// A run of a large output may take minutes; the page is watched for that long at most.
const kRunTimeout = 30 * 60 * 1000;
const kDownloadTimeout = 60 * 1000;

class DriveError extends Error {}

function fail(message) {
  throw new DriveError(message);
}

function usage(message) {
  console.error(`drive.mjs: ${message}`);
  process.exit(2);
}

const [pagePath, tool, workdir, ...answers] = process.argv.slice(2);
if (!pagePath || !workdir || !['topas2brisal', 'hklextract'].includes(tool)) {
  usage('usage: drive.mjs PAGE topas2brisal|hklextract WORKDIR ARG...');
}
if (tool === 'topas2brisal' && (answers.length < 1 || answers.length > 2)) {
  usage('topas2brisal takes in_file [out_file]');
}
if (tool === 'hklextract' && answers.length !== 3) usage('hklextract takes TOPAS_file HKL_file letter');

const ids = tool === 'topas2brisal'
  ? { file: '#t2b-file', drop: '#t2b-drop', run: '#t2b-run', status: '#t2b-status', console: '#t2b-console', saves: '#t2b-saves' }
  : { file: '#hkl-file', drop: '#hkl-drop', run: '#hkl-run', status: '#hkl-status', console: '#hkl-console', saves: '#hkl-saves' };

// Downloads go to a folder of their own first (the browser renames a file whose name is taken)
// and are then moved into WORKDIR.
const downloads = await mkdtemp(path.join(path.resolve(workdir), '.drive-downloads-'));
const args = ['--headless=new', '--disable-gpu', '--no-first-run', '--no-default-browser-check'];
// Chromium's sandbox cannot run as root; as any other user it stays on.
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const kNoBrowser = 77;
let browser;
try {
  browser = await puppeteer.launch({ executablePath: kChromium, args, headless: true });
} catch (error) {
  await rm(downloads, { recursive: true, force: true });
  console.error(`drive.mjs: Chromium (${kChromium}) cannot be started here: ${error.message}`);
  process.exit(kNoBrowser);
}
try {
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior',
    { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
  const finishedDownloads = new Map();
  session.on('Browser.downloadProgress', (event) => {
    if (event.state === 'completed' || event.state === 'canceled') {
      finishedDownloads.set(event.guid, event.state);
    }
  });
  const startedDownloads = [];
  session.on('Browser.downloadWillBegin', (event) => startedDownloads.push(event));

  const page = await browser.newPage();
  const pageErrors = [];
  page.on('pageerror', (error) => pageErrors.push(String(error)));
  // The page needs nothing but itself: every other request, of the page or of its workers, is
  // a fault (blob: and data: addresses are made inside the page).
  const fetched = [];
  const noteRequest = (request) => {
    if (!/^(blob|data):/.test(request.url())) fetched.push(request.url());
  };
  page.on('request', noteRequest);
  browser.on('targetcreated', async (target) => {
    if (target.type() !== 'worker') return;
    const session = await target.createCDPSession().catch(() => null);
    if (!session) return;
    session.on('Network.requestWillBeSent', (event) => {
      if (!/^(blob|data):/.test(event.request.url)) fetched.push(event.request.url);
    });
    await session.send('Network.enable').catch(() => {});
  });
  await page.setViewport({ width: 1180, height: 900 });
  const address = /^https?:\/\//.test(pagePath) ? pagePath : pathToFileURL(path.resolve(pagePath)).href;
  await page.goto(address, { waitUntil: 'load' });

  const picker = await page.$(ids.file);
  if (process.env.DROP) {
    // Dropped on the drop zone instead: the file is taken from the disk through a picker of the
    // driver's own, then dropped as a file dragged from a file manager would be.
    const own = await page.evaluateHandle(() => {
      const input = document.createElement('input');
      input.type = 'file';
      input.hidden = true;
      document.body.append(input);
      return input;
    });
    await own.uploadFile(path.resolve(workdir, answers[0]));
    await page.evaluate((input, zone) => {
      const transfer = new DataTransfer();
      transfer.items.add(input.files[0]);
      const target = document.querySelector(zone);
      target.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      target.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
      input.remove();
    }, own, ids.drop);
  } else {
    await picker.uploadFile(path.resolve(workdir, answers[0]));
  }

  if (tool === 'topas2brisal' && answers.length === 2) {
    const offered = await page.evaluate((name) => namedCopyName(name), path.basename(answers[0]));
    if (offered !== answers[1]) fail(`the page names the copy ${offered}, not ${answers[1]}`);
  }
  if (tool === 'hklextract') {
    const [, hklName, letter] = answers;
    // The name is typed over the proposed one, as a user would.
    await page.focus('#hkl-name');
    await page.$eval('#hkl-name', (field) => field.select());
    await page.keyboard.press('Backspace');
    if (hklName.length > 0) await page.keyboard.sendCharacter(hklName);
    const typed = await page.$eval('#hkl-name', (field) => field.value);
    if (typed !== hklName) fail(`the name field holds ${JSON.stringify(typed)}`);
    const offered = await page.$$eval('#hkl-letter option', (options) => options.map((o) => o.value));
    if (!offered.includes(letter)) fail(`the crystal-system menu offers ${offered.join(' ')}, not ${letter}`);
    await page.select('#hkl-letter', letter);
  }

  if (await page.$eval(ids.run, (button) => button.disabled)) fail('the page took no file');
  // The longest task of the page's own thread during the run: how long the page did not answer.
  await page.evaluate(() => {
    window.longestTask = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longestTask = Math.max(window.longestTask, entry.duration);
    }).observe({ type: 'longtask' });
  });
  const started = process.hrtime.bigint();
  await page.click(ids.run);
  await page.waitForSelector(`${ids.status}[data-finished="1"]`, { timeout: kRunTimeout });
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  const longestTask = await page.evaluate(() => window.longestTask);
  if (process.env.ELAPSED) await writeFile(process.env.ELAPSED, `${seconds.toFixed(3)} ${Math.round(longestTask)}\n`);

  const shown = await page.$eval(ids.console, (element) => element.textContent);
  await writeFile(path.join(workdir, 'console.txt'), shown);
  const status = await page.$eval(ids.status, (element) => ({ code: element.dataset.code, text: element.textContent }));
  await writeFile(path.join(workdir, 'status'), status.code !== '' ? `${status.code}\n` : `${status.text}\n`);

  const buttons = await page.$$(`${ids.saves} button`);
  for (const button of buttons) {
    const before = startedDownloads.length;
    await button.click();
    const deadline = Date.now() + kDownloadTimeout;
    while (startedDownloads.length === before || !finishedDownloads.has(startedDownloads[before].guid)) {
      if (Date.now() > deadline) fail('a download did not finish');
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    const download = startedDownloads[before];
    if (finishedDownloads.get(download.guid) !== 'completed') fail(`the download of ${download.suggestedFilename} was cancelled`);
  }
  for (const name of await readdir(downloads)) {
    await rename(path.join(downloads, name), path.join(workdir, name));
  }
  if (process.env.SCREENSHOT) await page.screenshot({ path: process.env.SCREENSHOT, fullPage: true });
  const others = fetched.filter((url) => url !== address);
  if (others.length > 0) fail(`the page fetched ${others.join(', ')}`);
  if (pageErrors.length > 0) fail(`the page reported errors: ${pageErrors.join('; ')}`);
} catch (error) {
  console.error(`drive.mjs: ${error instanceof DriveError ? error.message : error.stack}`);
  process.exitCode = 2;
} finally {
  await browser.close();
  await rm(downloads, { recursive: true, force: true });
}
