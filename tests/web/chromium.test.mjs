// Chromium: the engine checks first, then what a test can do there through Chromium's DevTools
// protocol: a device pixel ratio of 2 and 3, a narrow viewport and a finger, the site offline,
// its requests and its console, a hidden page.
import assert from 'node:assert/strict';
import {describe, test} from 'node:test';
import {serveFolder} from '../../scripts/static-server.mjs';
import {startChromium} from './Browsers.mjs';
import {engineChecks, openEngine, pictureName} from './EngineChecks.mjs';
import {clientHeight, clientWidth, maximumScale, site} from './Frames.mjs';
import {framesChange, heldSlot, holds, openViewerTab, shown, until, untilEnded, untilSlot} from './Viewer.mjs';

const engine = openEngine(startChromium);
engineChecks('Chromium', engine, accessibilityTree);

// The canvas in Chromium's accessibility tree, while frame `slot` is held: an image with the
// picture's name, described by the frame, and the live region saying it.
async function accessibilityTree(tab, slot) {
  const session = await tab.page.createCDPSession();
  try {
    const {nodes} = await session.send('Accessibility.getFullAXTree');
    const byId = new Map(nodes.map(node => [node.nodeId, node]));
    // The text inside a node, from its descendants' names.
    const textOf = node =>
      (node.childIds ?? [])
        .map(id => byId.get(id))
        .filter(Boolean)
        .map(child => (child.role?.value === 'StaticText' ? (child.name?.value ?? '') : textOf(child)))
        .join('');
    const images = nodes.filter(node => node.role?.value === 'image' && node.name?.value === pictureName);
    assert.equal(images.length, 1, 'one image named as the picture');
    const words = `Frame ${slot + 1} of 18: `;
    assert.ok(images[0].description?.value.startsWith(words), JSON.stringify(images[0].description));
    const live = nodes.filter(node => node.role?.value === 'status');
    assert.equal(live.length, 1, 'one live region');
    assert.ok(textOf(live[0]).startsWith(words), textOf(live[0]));
  } finally {
    await session.detach();
  }
}

// A viewport where the canvas is shown at its own size, at the page's top-left corner: client-area
// pixel (x, y) is at (x, y).
const pageWidth = 800;
const pageHeight = 600;

// A new tab, closed when the test `t` ends, however it ends.
async function newTab(t, viewport = {width: pageWidth, height: pageHeight}) {
  const tab = await engine.browser.newTab(viewport);
  t.after(() => tab.close().catch(() => {}));
  return tab;
}

// A tab with the viewer in its run, at a viewport of its own when given.
function openViewer(t, viewport = {width: pageWidth, height: pageHeight}, url = engine.url) {
  return openViewerTab(engine.browser, t, url, viewport);
}

describe('Chromium: scale, touch and the page', () => {
  // Above the largest scale, the picture stays at the largest.
  for (const [ratio, scale] of [
    [2, 2],
    [3, 3],
    [maximumScale + 1, maximumScale],
  ]) {
    test(`at device pixel ratio ${ratio} every picture pixel is a sharp ${scale} x ${scale} block`, async t => {
      const tab = await openViewer(t, {width: pageWidth, height: pageHeight, deviceScaleFactor: ratio});
      const now = await shown(tab);
      assert.equal(now.canvasWidth, clientWidth * scale);
      assert.equal(now.canvasHeight, clientHeight * scale);
      const box = await tab.call(() => document.getElementById('client').getBoundingClientRect().toJSON());
      assert.deepEqual([box.width, box.height], [clientWidth, clientHeight]);
      const frame = await until(tab, seen => seen.shown && seen.slot >= 1, 'a frame of the run');
      assert.ok(frame.sharp);
    });
  }

  test('a narrow viewport fits the client area to its width; taps, finger moves and a double tap', async t => {
    const width = 360;
    const tab = await openViewer(t, {width, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
    const layout = await tab.call(() => ({
      box: document.getElementById('client').getBoundingClientRect().toJSON(),
      scrollWidth: document.documentElement.scrollWidth,
    }));
    assert.equal(layout.box.width, width);
    assert.ok(Math.abs(layout.box.height - (width * clientHeight) / clientWidth) < 1);
    assert.ok(layout.scrollWidth <= width, 'the page does not scroll sideways');
    const finger = tab.page.touchscreen;
    // A tap enters scrub mode; a finger put down elsewhere and moved steps the frames.
    await finger.tap(100, 50);
    await finger.touchStart(300, 60);
    await finger.touchMove(300, 80);
    const held = await heldSlot(tab);
    await finger.touchMove(300, 100);
    await untilSlot(tab, held + 1);
    await finger.touchMove(300, 70);
    await untilSlot(tab, held);
    // Lifting it is a click too: scrub mode ends, and the run goes on at 10 ms a frame.
    await finger.touchEnd();
    await framesChange(tab, 6, 4500);
    await finger.tap(150, 150);
    await finger.tap(150, 150);
    await untilEnded(tab);
  });

  test('after one visit the site plays with no network at all', async t => {
    const server = await serveFolder(site);
    const url = `http://127.0.0.1:${server.address().port}/`;
    const tab = await openViewer(t, undefined, url);
    await tab.call(() => navigator.serviceWorker.ready);
    await tab.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    server.closeAllConnections();
    await new Promise(closed => server.close(closed));
    await tab.page.reload();
    const first = await until(tab, now => now.shown && now.slot >= 0, 'a frame', 10000);
    await untilSlot(tab, first.slot + 2, 5000);
    assert.deepEqual(
      tab.failedRequests.filter(request => !request.includes('service-worker.js')),
      [],
    );
  });

  test('no request leaves the origin, none fails, and nothing is logged as an error', async t => {
    const tab = await openViewer(t);
    await untilSlot(tab, 3, 5000);
    await tab.press('+');
    await tab.page.mouse.move(100, 100);
    await framesChange(tab, 6, 4500);
    const origin = new URL(engine.url).origin;
    assert.deepEqual(
      tab.requests.filter(request => new URL(request).origin !== origin),
      [],
    );
    assert.deepEqual(tab.failedRequests, []);
    assert.deepEqual(tab.consoleErrors, []);
  });

  // The browser's prefers-reduced-motion, set through the DevTools protocol (Emulation.setEmulatedMedia):
  // the viewer starts held on frame 0, says so in the canvas's description, and "+" plays.
  test('a browser that asks for less motion starts the viewer held on frame 0; + plays', async t => {
    const tab = await newTab(t);
    await tab.page.emulateMediaFeatures([{name: 'prefers-reduced-motion', value: 'reduce'}]);
    await tab.goto(engine.url);
    await untilSlot(tab, 0, 10000);
    await holds(tab, 0, 1500);
    const description = await tab.call(() => document.getElementById('state').textContent);
    assert.match(description, /^Held: the system asks for less motion; \+ plays\. Frame 1 of 18: /);
    await tab.press('+');
    await untilSlot(tab, 2, 5000, ' after +');
    await untilSlot(tab, 3, 5000, ' after +');
  });

  test('a hidden page does no work, and goes on when shown again', async t => {
    const tab = await newTab(t);
    // Counts the pictures that the viewer puts, as the page receives them.
    await tab.page.evaluateOnNewDocument(() => {
      window.kovPuts = 0;
      const PageWorker = window.Worker;
      window.Worker = class extends PageWorker {
        constructor(...args) {
          super(...args);
          this.addEventListener('message', message => {
            if (message.data.type === 'put') {
              window.kovPuts += 1;
            }
          });
        }
      };
    });
    await tab.goto(engine.url);
    await until(tab, now => now.shown && now.slot >= 1, 'the run', 10000);
    await tab.page.mouse.move(5, 5);
    const puts = () => tab.call(() => window.kovPuts);
    await framesChange(tab, 6, 4500);
    // Another tab in front hides this one, as switching tabs does.
    const other = await tab.context.newPage();
    t.after(() => other.close().catch(() => {}));
    await other.bringToFront();
    await tab.page.waitForFunction(() => document.visibilityState === 'hidden', {polling: 50, timeout: 5000});
    // The pump in progress may put one more picture; then nothing, for a second in which the
    // pace near the corner would put thousands.
    const atHide = await puts();
    const held = await heldSlot(tab, 1000);
    assert.ok((await puts()) - atHide <= 1, 'pictures were put while hidden');
    await tab.page.bringToFront();
    await until(tab, now => now.shown && now.slot >= 0 && now.slot !== held, 'the run going on');
    assert.ok((await puts()) > atHide + 1);
  });
});
