// The checks every engine passes: the title, the frames exact at (2, 2) one after another at the
// start pace, the page's main thread free while KOV plays, the keys of the key table, the failures
// that come before the program can draw and a damaged picture, the pointer's pace, scrub mode, a
// double-click and a start again, and the conformance table's web row.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {serveFolder} from '../../scripts/static-server.mjs';
import {caption, conformanceProgram, repository, site, wasmWithDamagedFrame} from './Frames.mjs';
import {
  currentSlot,
  framesChange,
  heldSlot,
  holds,
  justChanged,
  lightPixelsWhereThePictureGoes,
  openViewerTab,
  until,
  untilEnded,
  untilSlot,
  wrap,
} from './Viewer.mjs';

// Runs in the page: the title element's own text (document.title collapses runs of spaces).
function titleText() {
  return document.querySelector('title').textContent;
}

// The browser that `start` starts, once for every test of the file, and the site served to it;
// filled in before the first test.
export function openEngine(start) {
  const engine = {};
  before(async () => {
    engine.server = await serveFolder(site);
    engine.url = `http://127.0.0.1:${engine.server.address().port}/`;
    engine.browser = await start();
  });
  after(async () => {
    await engine.browser?.close();
    engine.server?.close();
  });
  return engine;
}

// Put before the page's script: keeps the page's console errors, and its uncaught errors, where a
// test can read them in any engine (WebKit's WebDriver gives no console).
const consoleRecorder = `globalThis.kovConsoleErrors = [];
{
  const error = console.error.bind(console);
  console.error = (...parts) => {
    globalThis.kovConsoleErrors.push(parts.join(' '));
    error(...parts);
  };
  addEventListener('error', event => globalThis.kovConsoleErrors.push(\`uncaught: \${event.message}\`));
  addEventListener('unhandledrejection', event => globalThis.kovConsoleErrors.push(\`unhandled: \${event.reason}\`));
}
`;

// Put before the page's script: counts the Workers the page ends.
const workerEndCounter = `globalThis.kovWorkersEnded = 0;
{
  const terminate = Worker.prototype.terminate;
  Worker.prototype.terminate = function() {
    globalThis.kovWorkersEnded += 1;
    return terminate.call(this);
  };
}
`;

// The site, served on a port of its own with `pagePrefix` put before the page's script, and the
// files that `replace` gives (by path) in place of the site's own.
function serveSite(pagePrefix, replace = () => undefined) {
  const pageScript = readFileSync(join(site, 'page.js'));
  return serveFolder(site, 0, path =>
    path === '/page.js' ? Buffer.concat([Buffer.from(pagePrefix), pageScript]) : replace(path),
  );
}

// The lines the page has logged as errors, once there is one (a page with consoleRecorder).
async function loggedErrors(tab) {
  const deadline = performance.now() + 10000;
  let lines = [];
  while (lines.length === 0 && performance.now() < deadline) {
    await new Promise(resume => setTimeout(resume, 25));
    lines = await tab.call(() => globalThis.kovConsoleErrors ?? []);
  }
  return lines;
}

// The URL of a server that serveSite started.
function urlOf(server) {
  return `http://127.0.0.1:${server.address().port}/`;
}

// Failures before the program can draw anything itself, each made by what the test puts before
// the page's script or the Worker's: the browser lacks WebAssembly, or Worker, or the memory to
// instantiate the program.
const startFailures = [
  {
    name: 'no WebAssembly',
    page: 'delete globalThis.WebAssembly;\n',
    message: /^kov: KOV cannot run: this browser has no WebAssembly$/,
  },
  {name: 'no Worker', page: 'delete globalThis.Worker;\n', message: /^kov: KOV cannot start its Worker: ./},
  {
    name: 'no memory',
    worker:
      "WebAssembly.instantiate = WebAssembly.instantiateStreaming = () => Promise.reject(new RangeError('Out of memory: cannot allocate Wasm memory'));\n",
    message: /^kov: KOV cannot run: RangeError: Out of memory: cannot allocate Wasm memory$/,
  },
];

// The picture's name, as the README gives it.
export const pictureName = 'KOV: an assembly taken apart, 18 pictures, looping';

// Runs in the page: what the page tells screen readers, read from its DOM.
function toldOnThePage() {
  const canvas = document.getElementById('client');
  const described = document.getElementById(canvas.getAttribute('aria-describedby'));
  const live = document.querySelector('[role="status"]');
  return {
    role: canvas.getAttribute('role'),
    label: canvas.getAttribute('aria-label'),
    shortcuts: canvas.getAttribute('aria-keyshortcuts'),
    description: described?.textContent ?? null,
    live: live?.textContent ?? null,
    liveIsPolite: live !== null && (live.getAttribute('aria-live') ?? 'polite') === 'polite',
  };
}

// Polls until the page's description and its live region both say `words` (they may come a
// moment after the frame is on show, and the announcement at most half a second after that).
async function untilTold(tab, words, deadlineMs = 5000) {
  const deadline = performance.now() + deadlineMs;
  for (;;) {
    const told = await tab.call(toldOnThePage);
    if (told.description?.startsWith(words) && told.live?.startsWith(words)) {
      return told;
    }
    if (performance.now() > deadline) {
      throw new Error(`waited ${deadlineMs} ms for "${words}"; the page told ${JSON.stringify(told)}`);
    }
    await new Promise(resume => setTimeout(resume, 25));
  }
}

// Polls until the page's live region says `expected`: that text, or text that the pattern matches.
async function untilSaid(tab, expected, deadlineMs = 5000) {
  const deadline = performance.now() + deadlineMs;
  for (;;) {
    const {live} = await tab.call(toldOnThePage);
    if (typeof expected === 'string' ? live === expected : expected.test(live ?? '')) {
      return;
    }
    if (performance.now() > deadline) {
      throw new Error(`waited ${deadlineMs} ms for the live region to say ${expected}; it said "${live}"`);
    }
    await new Promise(resume => setTimeout(resume, 25));
  }
}

// Registers the checks on an engine that openEngine opened. `readAccessible(tab, slot)`, where
// given, checks what the engine's own accessibility layer says of the canvas while frame `slot`
// is held.
export function engineChecks(name, engine, readAccessible) {
  describe(`${name}: the viewer`, () => {
    let browser;
    let url;
    before(() => {
      ({browser, url} = engine);
    });

    // The title is written into the page when the build configures it; the caption in layout.js
    // is the one the program itself has.
    test('the title is the caption, spaces as they are', async t => {
      const tab = await browser.newTab();
      t.after(() => tab.close());
      await tab.goto(url);
      assert.equal(await tab.call(titleText), caption);
    });

    // Frame 0 is on show while the other pictures load, which may take only a moment; the run
    // then starts at frame 1.
    test('frames exact at (2, 2) from the first, one after another at the start pace', async t => {
      const tab = await browser.newTab();
      t.after(() => tab.close());
      await tab.goto(url);
      const first = await until(tab, now => now.shown && now.slot >= 0, 'a frame', 10000);
      assert.ok(first.slot === 0 || first.slot === 1, `the first frame shown is frame ${first.slot}`);
      assert.ok(first.sharp);
      for (const slot of [2, 3, 4]) {
        await untilSlot(tab, slot, 5000);
      }
    });

    // A busy wait of a second a frame on the page's main thread would hold its timers a second.
    test("the busy wait never blocks the page's main thread", async t => {
      const tab = await browser.newTab();
      t.after(() => tab.close());
      await tab.goto(url);
      await until(tab, now => now.shown && now.slot >= 1, 'the run', 10000);
      const longestGap = await tab.call(
        () =>
          new Promise(done => {
            let last = performance.now();
            let longest = 0;
            const timer = setInterval(() => {
              const now = performance.now();
              longest = Math.max(longest, now - last);
              last = now;
            }, 10);
            setTimeout(() => {
              clearInterval(timer);
              done(longest);
            }, 2500);
          }),
      );
      assert.ok(longestGap < 300, `the main thread was held for ${longestGap} ms`);
    });

    // The viewer takes keys once a frame. A run is watched at the start pace, a frame a second,
    // where each key is typed early in a frame's wait and every frame it brings is seen. The
    // steps follow with the pointer at the picture's bottom-right corner, where its pace is 27 ms
    // a frame: a hold shows no change, so each step's one frame is seen at any pace.
    test('the key table, on the main keyboard and the keypad', async t => {
      const tab = await browser.newTab();
      t.after(() => tab.close());
      await tab.goto(url);
      await currentSlot(tab, 10000);
      // The start's run is not one a key started: "*" steps one frame on and holds.
      const changed = await justChanged(tab);
      await tab.press('*');
      let held = changed + 1;
      await untilSlot(tab, held);

      // A run a key starts jumps two frames, then goes one a frame, from a hold or from a run
      // the other way.
      for (const [key, direction] of [
        ['+', 1],
        ['-', -1],
        ['Keypad+', 1],
        ['Keypad-', -1],
        [',', 1],
      ]) {
        await tab.press(key);
        await untilSlot(tab, held + 2 * direction, undefined, ` after ${key}`);
        held = (await untilSlot(tab, held + 3 * direction, 5000, ` after ${key}`)).slot;
      }
      // "/" typed early in a frame's wait stops a run on that frame: well over the start pace's
      // second, a run would have moved on.
      await tab.press('/');
      await holds(tab, held, 2500);

      const picture = await tab.call(() => document.getElementById('client').getBoundingClientRect().toJSON());
      await tab.move(picture.right - 6, picture.bottom - 6);
      const steps = [
        [' ', 1],
        ['.', 1],
        ['Keypad*', 1],
        ['/', -1],
        ['Keypad/', -1],
        ['Keypad.', 1],
        ['*', 1],
      ];
      for (const [key, step] of steps) {
        await tab.press(key);
        held += step;
        await untilSlot(tab, held, undefined, ` after ${key}`);
      }
      // Keys outside the table do nothing: the next step goes on from the same frame.
      await tab.press('x');
      await tab.press('Enter');
      await tab.press('/');
      held -= 1;
      await untilSlot(tab, held);
      // "*" stops a run as "/" does, and a step goes on from the frame it holds.
      await tab.press('+');
      await until(tab, now => now.shown && now.slot >= 0 && now.slot !== wrap(held), 'the run after +');
      await tab.press('*');
      held = await heldSlot(tab, 600);
      await tab.press('.');
      await untilSlot(tab, held + 1, undefined, ' after * and .');

      await tab.press('Escape');
      const panel = await untilEnded(tab);
      assert.match(panel.text, /KOV has ended/);
    });

    // The canvas is an image with the picture's name, described by the state; after "*" holds a
    // frame, the description and the announcement name the frame on the canvas, counted from 1.
    // Tab then leaves the canvas for what follows it on the page, and Shift+Tab comes back with
    // the focus shown; the program gets neither.
    test('the canvas is a named, described image; Tab leaves it', async t => {
      const tab = await openViewerTab(browser, t, url);
      const first = await tab.call(toldOnThePage);
      assert.equal(first.role, 'img');
      assert.equal(first.label, pictureName);
      assert.match(first.shortcuts, /Escape/);
      assert.ok(first.liveIsPolite);
      const slot = wrap((await justChanged(tab)) + 1);
      await tab.press('*');
      await untilSlot(tab, slot);
      await untilTold(tab, `Frame ${slot + 1} of 18: `);
      if (readAccessible) {
        await readAccessible(tab, slot);
      }

      const keysPosted = await tab.call(() => {
        const after = document.createElement('button');
        after.id = 'after-the-canvas';
        after.textContent = 'after';
        document.body.append(after);
        globalThis.kovKeysPosted = 0;
        const post = Worker.prototype.postMessage;
        Worker.prototype.postMessage = function (message, ...rest) {
          globalThis.kovKeysPosted += message?.type === 'input' && message.event[0] === 1 ? 1 : 0;
          return post.call(this, message, ...rest);
        };
        document.getElementById('client').focus();
        return document.activeElement.id;
      });
      assert.equal(keysPosted, 'client');
      await tab.press('Tab');
      const focus = await tab.call(() => ({id: document.activeElement?.id, keys: globalThis.kovKeysPosted}));
      assert.equal(focus.id, 'after-the-canvas');
      assert.equal(focus.keys, 0, 'Tab went to the program');
      // Shift+Tab brings the focus back, shown as the keyboard brought it there.
      await tab.press('Shift+Tab');
      const back = await tab.call(() => {
        const canvas = document.getElementById('client');
        return {
          focused: document.activeElement === canvas,
          shown: canvas.matches(':focus-visible') && getComputedStyle(canvas).outlineStyle !== 'none',
          keys: globalThis.kovKeysPosted,
        };
      });
      assert.deepEqual(back, {focused: true, shown: true, keys: 0});
      // The keys of the key table stay the program's, wherever the focus is.
      await tab.press('.');
      await untilSlot(tab, slot + 1, undefined, ' after Tab and .');
    });

    test('no WebAssembly, no Worker, no memory: the one message in the client area, one line logged', async () => {
      const workerScript = readFileSync(join(site, 'kov.js'));
      for (const failure of startFailures) {
        const server = await serveSite(consoleRecorder + (failure.page ?? ''), path =>
          path === '/kov.js' && failure.worker ? Buffer.concat([Buffer.from(failure.worker), workerScript]) : undefined,
        );
        const tab = await browser.newTab();
        try {
          await tab.goto(urlOf(server));
          // The message is drawn, then logged: once the line is there, so is the message.
          const lines = await loggedErrors(tab);
          assert.equal(lines.length, 1, `${failure.name}: ${JSON.stringify(lines)}`);
          assert.match(lines[0], failure.message, failure.name);
          const now = await until(tab, shown => shown.shown, 'the client area');
          assert.equal(now.slot, -1, `${failure.name}: a frame is on show`);
          const light = await lightPixelsWhereThePictureGoes(tab);
          assert.ok(light > 100, `${failure.name}: only ${light} light pixels where the message goes`);
          await untilSaid(tab, lines[0].slice('kov: '.length));
        } finally {
          await tab.close();
          server.close();
        }
      }
    });

    test('a damaged picture shows its one message in the client area and logs one line', async t => {
      const damaged = wasmWithDamagedFrame(6);
      const server = await serveSite(consoleRecorder, path => (path === '/kov.wasm' ? damaged : undefined));
      t.after(() => server.close());
      const tab = await browser.newTab();
      t.after(() => tab.close());
      await tab.goto(urlOf(server));
      const lines = await loggedErrors(tab);
      assert.equal(lines.length, 1, JSON.stringify(lines));
      assert.match(lines[0], /^kov: picture 7 of 18 cannot be shown: /);
      // The message in place of the picture (the page may paint it a moment after the worker logs
      // the line): light text on black, no frame.
      await until(tab, now => now.slot === -1, 'no frame on show');
      const light = await lightPixelsWhereThePictureGoes(tab);
      assert.ok(light > 100, `only ${light} light pixels where the message goes`);
      await untilSaid(tab, /^picture 7 of 18 cannot be shown: /);
    });

    // The pointer, at client-area pixels: the canvas is at the page's top-left corner, at its own
    // size.
    test('the pointer over the picture sets a faster pace than the start', async t => {
      const tab = await openViewerTab(browser, t, url);
      // Near the top-left corner the pace is the fastest; at the bottom-right it is 26,667 passes.
      // (Each position differs from the last, wherever an earlier test left the pointer: a move
      // to where it is already is none.)
      await tab.move(5, 5);
      await framesChange(tab, 6, 4500);
      // The page plays on at the fastest pace: a canvas changed at every picture put once made
      // WebKit's compositor crash within seconds.
      const end = performance.now() + 10000;
      while (performance.now() < end) {
        await framesChange(tab, 3, 4500);
      }
      await tab.move(510, 380);
      await framesChange(tab, 6, 4500);
    });

    test('a click enters scrub mode: moves down or level step forward, up steps back; a click leaves it', async t => {
      const tab = await openViewerTab(browser, t, url);
      await tab.click(200, 100);
      await tab.move(200, 120);
      const held = await heldSlot(tab);
      await tab.move(200, 140);
      await untilSlot(tab, held + 1);
      // Level: across, at the same height (a move to where the pointer is already is none).
      await tab.move(240, 140);
      await untilSlot(tab, held + 2);
      await tab.move(240, 110);
      await untilSlot(tab, held + 1);
      // Leaving scrub mode resumes the start's run, at scrub mode's pace of 10 ms a frame.
      await tab.click(240, 110);
      await framesChange(tab, 6, 4500);
    });

    test('a double-click and Esc end the viewer and its Worker; the page starts it again from frame 0', async t => {
      const server = await serveSite(workerEndCounter);
      t.after(() => server.close());
      const tab = await openViewerTab(browser, t, urlOf(server));
      await tab.doubleClick(200, 100);
      const panel = await untilEnded(tab);
      assert.match(panel.text, /KOV has ended/);
      await untilSaid(tab, /^KOV has ended\. Start KOV again$/);
      for (const end of ['Escape', null]) {
        assert.equal(await tab.call(() => globalThis.kovWorkersEnded), end ? 1 : 2, 'the Worker has ended');
        const restart = await tab.call(() => document.getElementById('restart').getBoundingClientRect().toJSON());
        await tab.click(restart.x + restart.width / 2, restart.y + restart.height / 2);
        const first = await until(tab, now => now.shown && now.slot >= 0, 'a frame', 10000);
        assert.ok(first.slot <= 1, `started again at frame ${first.slot}`);
        await untilSaid(tab, /^KOV starts again from frame 1$/);
        if (end) {
          await tab.press(end);
          await untilEnded(tab);
        }
      }
      await untilSlot(tab, 2, 5000);
    });

    // The table's checks, the same for every back end, run by the conformance program in the
    // page's Worker in place of KOV; the input they ask for is a user's, made here.
    test("the back ends' conformance table, on the page", async t => {
      const server = await serveSite(
        readFileSync(join(repository, 'tests', 'web', 'conformance', 'ConformancePage.js')),
        path => (['/kov.js', '/kov.wasm'].includes(path) ? readFileSync(join(conformanceProgram, path)) : undefined),
      );
      t.after(() => server.close());
      const tab = await browser.newTab();
      t.after(() => tab.close());
      await tab.goto(urlOf(server));
      const deadline = performance.now() + 150000;
      let status = null;
      while (status === null) {
        assert.ok(performance.now() < deadline, 'the conformance program has not finished');
        const now = await tab.call(() => ({status: globalThis.kovTestStatus, input: globalThis.kovTestInputAsked[0]}));
        status = now.status;
        // Nothing asked for yet (WebDriver gives undefined as null).
        if (now.input == null) {
          await new Promise(resume => setTimeout(resume, 25));
          continue;
        }
        if (now.input.type === 'type') {
          for (const character of now.input.text) {
            await tab.press(character === '\x1b' ? 'Escape' : character);
          }
        } else {
          await tab.click(now.input.x, now.input.y);
        }
        await tab.call(() => globalThis.kovTestInputDone());
      }
      const output = (await tab.call(() => globalThis.kovTestOutput)).join('\n');
      assert.equal(status, 0, output);
      // Every test of the table passed, as many as GoogleTest counted when it started them.
      const started = output.match(/^\[==========\] Running (\d+) tests? from /m);
      assert.ok(started, output);
      const passed = output.match(/^\[ {7}OK \] \S+/gm) ?? [];
      assert.ok(passed.length > 0, output);
      assert.equal(passed.length, Number(started[1]), output);
      assert.doesNotMatch(output, /SKIPPED|DISABLED/, output);
    });
  });
}
