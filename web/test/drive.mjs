// Works the web page in a headless browser as a user would, for one run of one tool:
//
//   node drive.mjs PAGE topas2brisal WORKDIR in_file
//   node drive.mjs PAGE hklextract WORKDIR TOPAS_file HKL_file letter
//
// opens PAGE from the disk (file://; or from the server an http:// or https:// PAGE names), puts
// the file of WORKDIR that the arguments name into the tool's picker, fills in the other answers
// (the reflection file name, the crystal system), runs, and saves every file the page offers,
// each through its own button, into WORKDIR, with console.txt (the console text the tool wrote,
// without the answers shown where they were typed) and status (the exit status shown, the reason
// the run stopped, or "refused: " and the page's message when it refused the name before the
// run). Settings in the environment:
//   BROWSER=firefox     Firefox (firefox-esr, through WebDriver BiDi) instead of Chromium;
//   DROP=1              the file dropped on the tool's drop zone instead of picked;
//   WIDTH=390           a window of that width, and the page must not be wider than it;
//   THROW=function      the page's function of that name throws in the first run, after which
//                       the button must work again for a second run, the one saved;
//   QUERY=text          the page opened with ?text after its address: columns=portable asks for
//                       the portable column reader;
//   SCREENSHOT=file.png a picture of the page after the run;
//   ELAPSED=file        the seconds from the click on the run button to the end of the run
//                       shown, the longest task of the page's thread meanwhile in milliseconds
//                       (0: none over 50 ms), the column reader and the parts of the run (JSON).
// Exit status 0 when the page was worked through, 2 when it could not be, 77 when the browser
// cannot be started on this machine: nothing of the page was tried then.

import { mkdtemp, readdir, rename, rm, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const kFirefox = process.env.BROWSER === 'firefox';
const kExecutable = kFirefox ? (process.env.FIREFOX || '/usr/bin/firefox-esr')
  : (process.env.CHROMIUM || '/usr/bin/chromium');
// A run of a large output may take minutes; the page is watched for that long at most.
const kRunTimeout = 30 * 60 * 1000;
const kDownloadTimeout = 60 * 1000;

class DriveError extends Error {}
// The page refused the picked file, as the status file says; nothing else to do.
class Refused {}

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
if (tool === 'topas2brisal' && answers.length !== 1) usage('topas2brisal takes in_file');
if (tool === 'hklextract' && answers.length !== 3) usage('hklextract takes TOPAS_file HKL_file letter');

const prefix = tool === 'topas2brisal' ? 't2b' : 'hkl';
const ids = Object.fromEntries(['file', 'drop', 'run', 'status', 'console', 'saves']
  .map((part) => [part, `#${prefix}-${part}`]));

// Downloads go to a folder of their own first (a browser renames a file whose name is taken)
// and are then moved into WORKDIR.
const downloads = await mkdtemp(path.join(path.resolve(workdir), '.drive-downloads-'));

async function launch() {
  if (kFirefox) {
    return puppeteer.launch({
      browser: 'firefox',
      executablePath: kExecutable,
      headless: true,
      extraPrefsFirefox: {
        'browser.download.dir': downloads,
        'browser.download.folderList': 2,
        'browser.download.useDownloadDir': true,
        'browser.download.always_ask_before_handling_new_types': false,
        'browser.download.start_downloads_in_tmp_dir': false,
        'browser.helperApps.neverAsk.saveToDisk': 'application/octet-stream,application/zip',
      },
    });
  }
  const args = ['--headless=new', '--disable-gpu', '--no-first-run', '--no-default-browser-check'];
  // Chromium's sandbox cannot run as root; as any other user it stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: kExecutable, args, headless: true });
}

// Chromium tells when a download began and ended; Firefox is watched through the folder: a
// download is whole once its file is there and the browser's partial file is gone.
async function downloadWatcher(browser) {
  if (kFirefox) {
    return async (name) => {
      const deadline = Date.now() + kDownloadTimeout;
      for (;;) {
        const present = await readdir(downloads);
        if (present.includes(name) && !present.some((entry) => entry.endsWith('.part'))) return;
        if (Date.now() > deadline) fail(`the download of ${name} did not finish: ${present.join(', ')}`);
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    };
  }
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior',
    { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
  const finished = new Map();
  const started = [];
  session.on('Browser.downloadProgress', (event) => {
    if (event.state === 'completed' || event.state === 'canceled') finished.set(event.guid, event.state);
  });
  session.on('Browser.downloadWillBegin', (event) => started.push(event));
  let seen = 0;
  return async (name) => {
    const deadline = Date.now() + kDownloadTimeout;
    while (started.length === seen || !finished.has(started[seen].guid)) {
      if (Date.now() > deadline) fail(`the download of ${name} did not finish`);
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    const download = started[seen];
    seen += 1;
    if (finished.get(download.guid) !== 'completed') fail(`the download of ${name} was cancelled`);
    if (download.suggestedFilename !== name) fail(`the page offers ${name} as ${download.suggestedFilename}`);
  };
}

const kNoBrowser = 77;
let browser;
try {
  browser = await launch();
} catch (error) {
  await rm(downloads, { recursive: true, force: true });
  console.error(`drive.mjs: the browser (${kExecutable}) cannot be started here: ${error.message}`);
  process.exit(kNoBrowser);
}
try {
  const awaitDownload = await downloadWatcher(browser);
  const page = await browser.newPage();
  const pageErrors = [];
  page.on('pageerror', (error) => pageErrors.push(String(error)));
  // The page needs nothing but itself: every other request, of the page or of its workers, is
  // a fault (blob: and data: addresses are made inside the page).
  const fetched = [];
  const noteRequest = (url) => {
    if (!/^(blob|data):/.test(url)) fetched.push(url);
  };
  page.on('request', (request) => noteRequest(request.url()));
  if (!kFirefox) {
    browser.on('targetcreated', async (target) => {
      if (target.type() !== 'worker') return;
      const session = await target.createCDPSession().catch(() => null);
      if (!session) return;
      session.on('Network.requestWillBeSent', (event) => noteRequest(event.request.url));
      await session.send('Network.enable').catch(() => {});
    });
  }
  const width = Number(process.env.WIDTH || 1180);
  await page.setViewport({ width, height: 900 });
  const base = /^https?:\/\//.test(pagePath) ? pagePath : pathToFileURL(path.resolve(pagePath)).href;
  const address = process.env.QUERY ? `${base}?${process.env.QUERY}` : base;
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

  if (tool === 'hklextract') {
    const [, hklName, letter] = answers;
    // The name is typed over the proposed one, as a user would.
    await page.focus('#hkl-name');
    await page.$eval('#hkl-name', (field) => field.select());
    await page.keyboard.press('Backspace');
    // Firefox's WebDriver BiDi takes one character at a time.
    for (const piece of kFirefox ? Array.from(hklName) : [hklName]) {
      if (piece.length > 0) await page.keyboard.sendCharacter(piece);
    }
    const typed = await page.$eval('#hkl-name', (field) => field.value);
    if (typed !== hklName) fail(`the name field holds ${JSON.stringify(typed)}`);
    const offered = await page.$$eval('#hkl-letter option', (options) => options.map((o) => o.value));
    if (!offered.includes(letter)) fail(`the crystal-system menu offers ${offered.join(' ')}, not ${letter}`);
    await page.select('#hkl-letter', letter);
  }

  const pickMessage = await page.$eval(`#${prefix}-file-message`, (element) => element.textContent);
  if (await page.$eval(ids.run, (button) => button.disabled)) {
    if (pickMessage) {
      await writeFile(path.join(workdir, 'status'), `refused: ${pickMessage}\n`);
      throw new Refused();
    }
    fail('the page took no file');
  }
  // The longest task of the page's own thread during the run: how long the page did not answer.
  await page.evaluate(() => {
    window.longestTask = 0;
    try {
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.longestTask = Math.max(window.longestTask, entry.duration);
      }).observe({ type: 'longtask' });
    } catch (error) {
      // A browser without long-task entries (Firefox) reports 0.
    }
  });
  let runs = 1;
  if (process.env.THROW) {
    // The first run meets a fault of the page's own; the button must then start the next.
    const name = process.env.THROW;
    await page.evaluate((name) => {
      const original = window[name];
      window[name] = () => {
        window[name] = original;
        throw new Error(`${name} thrown by drive.mjs`);
      };
    }, name);
    await page.click(ids.run);
    await page.waitForSelector(`${ids.status}[data-finished="1"]`, { timeout: kRunTimeout });
    const after = await page.$eval(ids.status, (element) => element.textContent);
    if (!after.includes(`${name} thrown by drive.mjs`)) fail(`after the fault the status says ${JSON.stringify(after)}`);
    if (await page.$eval(ids.run, (button) => button.disabled)) fail('the run button stays disabled after the fault');
    runs = 2;
  }
  const started = process.hrtime.bigint();
  await page.click(ids.run);
  await page.waitForSelector(`${ids.status}[data-finished="${runs}"]`, { timeout: kRunTimeout });
  const seconds = Number(process.hrtime.bigint() - started) / 1e9;
  const longestTask = await page.evaluate(() => window.longestTask);
  const status = await page.$eval(ids.status, (element) => ({
    code: element.dataset.code, text: element.textContent, state: element.dataset.state,
    columns: element.dataset.columns || '-', parts: element.dataset.parts || '{}',
  }));
  if (process.env.ELAPSED) {
    await writeFile(process.env.ELAPSED,
      `${seconds.toFixed(3)} ${Math.round(longestTask)} ${status.columns} ${status.parts}\n`);
  }

  if (width < 1000) {
    const [scrollWidth, viewWidth] = await page.evaluate(
      () => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
    if (scrollWidth > viewWidth) fail(`the page is ${scrollWidth} px wide in a window of ${viewWidth} px`);
    const plot = await page.$eval('#hkl-plot', (canvas) =>
      [canvas.width / (window.devicePixelRatio || 1), canvas.clientWidth, canvas.closest('[hidden]') === null]);
    if (tool === 'hklextract' && plot[2] && Math.abs(plot[0] - plot[1]) > 1) {
      fail(`the plot is drawn ${plot[0]} px wide and shown ${plot[1]} px wide: its labels shrink`);
    }
  }

  const nameMessage = tool === 'hklextract'
    ? await page.$eval('#hkl-name-message', (element) => element.textContent) : '';
  if (status.state !== 'running' && nameMessage && !status.code) {
    await writeFile(path.join(workdir, 'status'), `refused: ${nameMessage}\n`);
  } else {
    await writeFile(path.join(workdir, 'status'), status.code !== '' ? `${status.code}\n` : `${status.text}\n`);
  }
  const shown = await page.$eval(ids.console, (element) => Array.from(element.childNodes)
    .filter((node) => !(node.classList && node.classList.contains('typed')))
    .map((node) => node.textContent).join(''));
  await writeFile(path.join(workdir, 'console.txt'), shown);

  const offers = await page.$$eval(`${ids.saves} button`, (buttons) => buttons.map((b) => b.dataset.file));
  const buttons = await page.$$(`${ids.saves} button`);
  for (const [i, button] of buttons.entries()) {
    await button.click();
    await awaitDownload(offers[i]);
  }
  for (const name of await readdir(downloads)) {
    await rename(path.join(downloads, name), path.join(workdir, name));
  }
  if (process.env.SCREENSHOT) await page.screenshot({ path: process.env.SCREENSHOT, fullPage: true });
  const others = fetched.filter((url) => url !== address);
  if (others.length > 0) fail(`the page fetched ${others.join(', ')}`);
  if (pageErrors.length > 0) fail(`the page reported errors: ${pageErrors.join('; ')}`);
} catch (error) {
  if (!(error instanceof Refused)) {
    console.error(`drive.mjs: ${error instanceof DriveError ? error.message : error.stack}`);
    process.exitCode = 2;
  }
} finally {
  await browser.close();
  await rm(downloads, { recursive: true, force: true });
}
