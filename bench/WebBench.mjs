// The site's figures, in headless Chromium on this machine (bench/web runs it):
//   - the site's size, beside the pictures' own;
//   - start-up: navigation to frame 0 on the canvas, beside a floor page that shows 01.jpg as a
//     plain image, both measured in the same run, interleaved, each in a fresh browser context;
//     and the least page that starts a Worker, to the Worker's first message;
//   - the pace: frames a second at k = 10,000 (scrub mode's pace, kept when scrub mode is left)
//     and with the pointer at the bottom-right picture pixel (k = 26,668), beside 1e6 / (k + 1);
//   - the page's main thread's longest task while KOV plays, from its run's start (Long Tasks
//     API: 50 ms and over).
import {copyFileSync, mkdtempSync, readdirSync, rmSync, statSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {serveFolder} from '../scripts/static-server.mjs';
import {startChromium} from '../tests/web/Browsers.mjs';
import {frameFile, site} from '../tests/web/Frames.mjs';

const runs = Number(process.argv[2] ?? 10);

function folderBytes(folder) {
  return readdirSync(folder).reduce((sum, name) => sum + statSync(join(folder, name)).size, 0);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const siteBytes = folderBytes(site);
let pictureBytes = 0;
for (let slot = 0; slot < 18; ++slot) {
  pictureBytes += statSync(frameFile(slot)).size;
}
console.log(
  `site: ${siteBytes} bytes (${(siteBytes / 1024).toFixed(1)} KiB; budget 1024 KiB), ` +
    `the pictures alone ${pictureBytes} bytes (${(pictureBytes / 1024).toFixed(1)} KiB)`,
);

// The floor: the least page that shows 01.jpg.
const floor = mkdtempSync(join(tmpdir(), 'kov-floor-'));
copyFileSync(frameFile(0), join(floor, '01.jpg'));
writeFileSync(join(floor, 'index.html'), '<!DOCTYPE html><title>floor</title><img id="picture" src="01.jpg">\n');

// The least page that starts a Worker and hears from it: what any page pays before its Worker
// can do anything, the program's share of the start-up aside.
const workerFloor = mkdtempSync(join(tmpdir(), 'kov-worker-floor-'));
writeFileSync(
  join(workerFloor, 'index.html'),
  '<!DOCTYPE html><title>Worker floor</title><script src="start.js"></script>\n',
);
writeFileSync(
  join(workerFloor, 'start.js'),
  "new Worker('worker.js').onmessage = () => { window.workerAnswered = performance.now(); };\n",
);
writeFileSync(join(workerFloor, 'worker.js'), 'postMessage(null);\n');

const kovServer = await serveFolder(site);
const floorServer = await serveFolder(floor);
const workerFloorServer = await serveFolder(workerFloor);
const browser = await startChromium();

// Injected before the page's own scripts: when the first picture reaches the canvas, and every
// picture the Worker puts, with the page's clock (0 at the navigation's start).
function watchPage() {
  window.benchPuts = [];
  window.benchLongTasks = [];
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, x, y, ...rest) {
    const result = put.call(this, image, x, y, ...rest);
    if (x > 0 && window.benchFirstPicture === undefined) {
      window.benchFirstPicture = performance.now();
    }
    return result;
  };
  const PageWorker = window.Worker;
  window.Worker = class extends PageWorker {
    constructor(...args) {
      super(...args);
      this.addEventListener('message', message => {
        if (message.data.type === 'put') {
          window.benchPuts.push(performance.now());
        }
      });
    }
  };
  new PerformanceObserver(list => {
    for (const entry of list.getEntries()) {
      window.benchLongTasks.push({start: entry.startTime, duration: entry.duration});
    }
  }).observe({entryTypes: ['longtask']});
}

async function startUp(url, shownScript) {
  const tab = await browser.newTab({width: 800, height: 600});
  await tab.page.evaluateOnNewDocument(watchPage);
  await tab.goto(url);
  await tab.page.waitForFunction(shownScript, {polling: 'raf'});
  const time = await tab.call(shownScript);
  await tab.close();
  return time;
}

const kovTimes = [];
const floorTimes = [];
const workerFloorTimes = [];
for (let run = 0; run < runs; ++run) {
  workerFloorTimes.push(
    await startUp(`http://127.0.0.1:${workerFloorServer.address().port}/`, () => window.workerAnswered),
  );
  kovTimes.push(await startUp(`http://127.0.0.1:${kovServer.address().port}/`, () => window.benchFirstPicture));
  floorTimes.push(
    await startUp(`http://127.0.0.1:${floorServer.address().port}/`, () => {
      const picture = document.getElementById('picture');
      return picture.complete && picture.naturalWidth > 0 ? performance.now() : undefined;
    }),
  );
}
const kovMedian = median(kovTimes);
const floorMedian = median(floorTimes);
console.log(
  `start-up to frame 0: KOV median ${kovMedian.toFixed(1)} ms (${Math.min(...kovTimes).toFixed(1)}–` +
    `${Math.max(...kovTimes).toFixed(1)}), floor page median ${floorMedian.toFixed(1)} ms ` +
    `(${Math.min(...floorTimes).toFixed(1)}–${Math.max(...floorTimes).toFixed(1)}), over ${runs} runs each: ` +
    `ratio ${(kovMedian / floorMedian).toFixed(2)} (budget 1.5)`,
);
const workerFloorMedian = median(workerFloorTimes);
console.log(
  `the least page that starts a Worker and hears from it: median ${workerFloorMedian.toFixed(1)} ms ` +
    `(${Math.min(...workerFloorTimes).toFixed(1)}–${Math.max(...workerFloorTimes).toFixed(1)}): ` +
    `${(workerFloorMedian / floorMedian).toFixed(2)} times the floor page`,
);

// Frames a second from the puts the page received over `seconds`, and the longest task.
async function pace(tab, seconds) {
  const from = await tab.call(() => window.benchPuts.length);
  await new Promise(resume => setTimeout(resume, seconds * 1000));
  return tab.call(first => {
    const puts = window.benchPuts.slice(first);
    return ((puts.length - 1) * 1000) / (puts[puts.length - 1] - puts[0]);
  }, from);
}

const tab = await browser.newTab({width: 800, height: 600});
await tab.page.evaluateOnNewDocument(watchPage);
await tab.goto(`http://127.0.0.1:${kovServer.address().port}/`);
// The run starts with frame 1, after the pictures have loaded.
await tab.page.waitForFunction(() => window.benchPuts.length >= 2, {timeout: 20000});
const mouse = tab.page.mouse;
// Scrub mode's pace, kept once scrub mode is left: a click, a move, a click.
await mouse.click(200, 100);
await mouse.move(200, 120);
await mouse.click(200, 120);
const at10000 = await pace(tab, 4);
// The bottom-right picture pixel: client (513, 385).
await mouse.move(513, 385);
const x = ((513 - 2) * 14.882798) / 512;
const y = ((385 - 2) * 29.84375) / 764;
const kBottomRight = x * 120 * y;
const atBottomRight = await pace(tab, 4);
console.log(`pace at k = 10,000: ${at10000.toFixed(2)} frames a second (1e6 / 10,001 = ${(1e6 / 10001).toFixed(2)})`);
console.log(
  `pace at the bottom-right, k = ${kBottomRight.toFixed(0)}: ${atBottomRight.toFixed(2)} frames a second ` +
    `(1e6 / (k + 1) = ${(1e6 / (kBottomRight + 1)).toFixed(2)})`,
);
// The fastest pace, near the top-left corner, for the main thread's load.
await mouse.move(5, 5);
await new Promise(resume => setTimeout(resume, 3000));
// Only the tasks after the run began (its second picture), not the page's loading.
const longTasks = await tab.call(() =>
  window.benchLongTasks.filter(task => task.start > window.benchPuts[1]).map(task => task.duration),
);
console.log(
  `main thread's longest task while playing (start pace, 10 ms, 26.7 ms, fastest): ` +
    (longTasks.length
      ? `${Math.max(...longTasks).toFixed(1)} ms (${longTasks.length} of 50 ms or more)`
      : 'none of 50 ms or more'),
);
await tab.close();

await browser.close();
kovServer.close();
floorServer.close();
workerFloorServer.close();
rmSync(floor, {recursive: true, force: true});
rmSync(workerFloor, {recursive: true, force: true});
