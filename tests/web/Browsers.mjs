// The web tests' one driver layer: starts each engine's browser once, headless, and gives the
// tests the same few operations on a tab in any of them. Chromium and Firefox ESR are driven by
// puppeteer-core (Firefox through WebDriver BiDi), WebKitGTK by its WebDriver, WebKitWebDriver,
// over WebDriver's HTTP protocol. Every browser is Debian's; none is downloaded.
import puppeteer from 'puppeteer-core';
import {spawn} from 'node:child_process';
import {mkdtempSync, rmSync} from 'node:fs';
import {createServer} from 'node:net';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

// Keys as the tests name them: a character types itself; these name the others.
const puppeteerKeys = new Map([
  ['Escape', 'Escape'],
  ['Keypad+', 'NumpadAdd'],
  ['Keypad-', 'NumpadSubtract'],
  ['Keypad*', 'NumpadMultiply'],
  ['Keypad/', 'NumpadDivide'],
  ['Keypad.', 'NumpadDecimal'],
  ['Space', ' '],
]);
// WebDriver's code points for the same keys.
const webDriverKeys = new Map([
  ['Escape', '\uE00C'],
  ['Enter', '\uE007'],
  ['Keypad+', '\uE025'],
  ['Keypad-', '\uE027'],
  ['Keypad*', '\uE024'],
  ['Keypad/', '\uE029'],
  ['Keypad.', '\uE028'],
  ['Space', ' '],
  ['Tab', '\uE004'],
  ['Shift', '\uE008'],
]);

// A tab in Chromium or Firefox.
class PuppeteerTab {
  constructor(page) {
    this.page = page;
    this.consoleErrors = [];
    this.requests = [];
    page.on('console', message => {
      if (message.type() === 'error') {
        this.consoleErrors.push(message.text());
      }
    });
    page.on('pageerror', error => this.consoleErrors.push(String(error)));
    page.on('request', request => this.requests.push(request.url()));
    this.failedRequests = [];
    page.on('requestfailed', request => this.failedRequests.push(request.url()));
    page.on('response', response => {
      if (response.status() >= 400) {
        this.failedRequests.push(`${response.url()} (${response.status()})`);
      }
    });
  }

  goto(url) {
    return this.page.goto(url);
  }

  // Runs fn(...args) in the page and gives back its result.
  call(fn, ...args) {
    return this.page.evaluate(fn, ...args);
  }

  // A key pressed and let go; "Shift+" before a key's name holds Shift down meanwhile.
  async press(key) {
    if (key.startsWith('Shift+')) {
      await this.page.keyboard.down('Shift');
      await this.press(key.slice('Shift+'.length));
      await this.page.keyboard.up('Shift');
      return;
    }
    if (key === 'Keypad.' && this.page.browser().protocol === 'cdp') {
      // puppeteer's layout has the keypad's "." with Num Lock off (no character): the key as a
      // keyboard with Num Lock on sends it.
      const session = await this.page.createCDPSession();
      const event = {key: '.', code: 'NumpadDecimal', location: 3, windowsVirtualKeyCode: 110};
      await session.send('Input.dispatchKeyEvent', {type: 'keyDown', text: '.', ...event});
      await session.send('Input.dispatchKeyEvent', {type: 'keyUp', ...event});
      await session.detach();
      return;
    }
    await this.page.keyboard.press(puppeteerKeys.get(key) ?? key);
  }

  // A click of the left button at (x, y), CSS pixels of the viewport.
  click(x, y) {
    return this.page.mouse.click(x, y);
  }

  // Two clicks of the left button at (x, y), one straight after the other.
  doubleClick(x, y) {
    return this.page.mouse.click(x, y, {count: 2});
  }

  // The pointer moved to (x, y), CSS pixels of the viewport, with no button down.
  move(x, y) {
    return this.page.mouse.move(x, y);
  }

  close() {
    return this.context.close();
  }
}

// Chromium as root needs no sandbox; nothing in the background may reach the network.
const chromiumArguments = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

class PuppeteerBrowser {
  constructor(browser, profile) {
    this.browser = browser;
    this.profile = profile;
  }

  // A new tab, with a viewport of its own when given (width, height, deviceScaleFactor,
  // isMobile, hasTouch), in a context of its own so that no service worker or cache is shared.
  async newTab(viewport) {
    const context = await this.browser.createBrowserContext();
    const page = await context.newPage();
    if (viewport) {
      await page.setViewport(viewport);
    }
    const tab = new PuppeteerTab(page);
    tab.context = context;
    return tab;
  }

  async close() {
    await this.browser.close();
    rmSync(this.profile, {recursive: true, force: true});
  }
}

export async function startChromium() {
  const profile = mkdtempSync(join(tmpdir(), 'kov-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: chromiumArguments,
  });
  return new PuppeteerBrowser(browser, profile);
}

export async function startFirefox() {
  const profile = mkdtempSync(join(tmpdir(), 'kov-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: '/usr/bin/firefox-esr',
    headless: true,
    userDataDir: profile,
    extraPrefsFirefox: {'app.update.enabled': false, 'network.captive-portal-service.enabled': false},
  });
  return new PuppeteerBrowser(browser, profile);
}

function freePort() {
  return new Promise((done, failed) => {
    const server = createServer();
    server.once('error', failed);
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => done(port));
    });
  });
}

// WebDriver's actions for a click of the left button where the pointer is.
const leftClick = [
  {type: 'pointerDown', button: 0},
  {type: 'pointerUp', button: 0},
];

// A tab of WebKitGTK's MiniBrowser, through WebDriver's HTTP protocol.
class WebDriverTab {
  constructor(browser) {
    this.browser = browser;
  }

  goto(url) {
    return this.browser.command('POST', '/url', {url});
  }

  call(fn, ...args) {
    return this.browser.command('POST', '/execute/sync', {script: `return (${fn}).apply(null, arguments);`, args});
  }

  // A key pressed and let go; "Shift+" before a key's name holds Shift down meanwhile.
  press(key) {
    const shifted = key.startsWith('Shift+');
    const name = shifted ? key.slice('Shift+'.length) : key;
    const value = webDriverKeys.get(name) ?? name;
    const shift = webDriverKeys.get('Shift');
    const keys = [
      {type: 'keyDown', value},
      {type: 'keyUp', value},
    ];
    return this.browser.command('POST', '/actions', {
      actions: [
        {
          type: 'key',
          id: 'keyboard',
          actions: shifted ? [{type: 'keyDown', value: shift}, ...keys, {type: 'keyUp', value: shift}] : keys,
        },
      ],
    });
  }

  // The mouse's actions, one after another: a move to (x, y) (CSS pixels of the viewport), then
  // the others given.
  mouse(x, y, ...then) {
    return this.browser.command('POST', '/actions', {
      actions: [
        {
          type: 'pointer',
          id: 'mouse',
          parameters: {pointerType: 'mouse'},
          actions: [{type: 'pointerMove', origin: 'viewport', x: Math.round(x), y: Math.round(y)}, ...then],
        },
      ],
    });
  }

  click(x, y) {
    return this.mouse(x, y, ...leftClick);
  }

  doubleClick(x, y) {
    return this.mouse(x, y, ...leftClick, ...leftClick);
  }

  move(x, y) {
    return this.mouse(x, y);
  }

  async close() {}
}

class WebDriverBrowser {
  constructor(display, driver, base, session) {
    this.display = display;
    this.driver = driver;
    this.base = base;
    this.session = session;
  }

  async command(method, path, body) {
    const response = await fetch(`${this.base}/session/${this.session}${path}`, {
      method,
      headers: {'Content-Type': 'application/json'},
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok) {
      throw new Error(`WebDriver ${path}: ${answer.value?.message ?? response.status}`);
    }
    return answer.value;
  }

  // MiniBrowser has one window: each test's tab is that window, navigated anew.
  async newTab() {
    return new WebDriverTab(this);
  }

  async close() {
    try {
      await fetch(`${this.base}/session/${this.session}`, {method: 'DELETE'});
    } finally {
      endGroup(this.driver);
      this.display.kill();
    }
  }
}

// Ends a process started in a process group of its own, with everything it started there
// (MiniBrowser and its web processes).
function endGroup(child) {
  try {
    process.kill(-child.pid, 'SIGTERM');
  } catch {
    // Gone already.
  }
}

// An X server of the tests' own, in memory, for MiniBrowser, which needs a display even
// headless; resolves to the server's process and its display name once it takes connections.
function startXvfb() {
  return new Promise((done, failed) => {
    const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
    });
    let written = '';
    server.stdio[3].on('data', chunk => {
      written += chunk;
      if (written.includes('\n')) {
        done({server, display: `:${written.trim()}`});
      }
    });
    server.once('error', failed);
    server.once('exit', status => failed(new Error(`Xvfb ended with status ${status}`)));
  });
}

async function untilAnswers(base, deadline) {
  for (;;) {
    try {
      const response = await fetch(`${base}/status`);
      if (response.ok) {
        return;
      }
    } catch {
      // Not listening yet.
    }
    if (performance.now() > deadline) {
      throw new Error('WebKitWebDriver does not answer');
    }
    await new Promise(resume => setTimeout(resume, 50));
  }
}

export async function startWebKit() {
  const {server: display, display: name} = await startXvfb();
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
    stdio: 'ignore',
    detached: true,
    env: {...process.env, DISPLAY: name, WAYLAND_DISPLAY: ''},
  });
  const base = `http://127.0.0.1:${port}`;
  try {
    await untilAnswers(base, performance.now() + 15000);
    const response = await fetch(`${base}/session`, {
      method: 'POST',
      headers: {'Content-Type': 'application/json'},
      body: JSON.stringify({
        capabilities: {
          alwaysMatch: {
            'webkitgtk:browserOptions': {
              binary: '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
              args: ['--automation'],
            },
          },
        },
      }),
    });
    const answer = await response.json();
    if (!response.ok) {
      throw new Error(`WebKitWebDriver: no session: ${answer.value?.message ?? response.status}`);
    }
    return new WebDriverBrowser(display, driver, base, answer.value.sessionId);
  } catch (error) {
    endGroup(driver);
    display.kill();
    throw error;
  }
}
