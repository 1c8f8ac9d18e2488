// The page around the program: starts it in a Worker (kov.js), draws on the canvas what it sends
// (the window's edge, the picture put, an error's message), and posts the keys and the pointer to
// it. The program keeps its own time in the Worker; the page only draws, so its main thread is
// never busy for long. The client area's size, where the picture goes and the largest scale are
// the program's own, written at build time into layout.js.

import {clientHeight, clientWidth, maximumScale, pictureLeft, pictureTop} from './layout.js';

// The kinds of input, numbered as the program's PageLink.cpp numbers them.
const inputKind = {key: 1, buttonDown: 2, buttonUp: 3, move: 4};
// Keys that type no character of their own, as the program takes them. Tab is the browser's, so
// that the keyboard's focus can leave the canvas.
const namedKeys = new Map([
  ['Escape', 27],
  ['Enter', 13],
  ['Backspace', 8],
]);

const canvas = document.getElementById('client');
const endedPanel = document.getElementById('ended');
const restartButton = document.getElementById('restart');
const endedText = endedPanel.querySelector('p').textContent;
// What screen readers are told: the canvas's description (what is on show) and the polite live
// region for announcements, both hidden from sight.
const stateText = document.getElementById('state');
const liveRegion = document.getElementById('said');
// The backing store at device pixels, so that at a device pixel ratio of 2 or 3 every picture
// pixel is a sharp 2 x 2 or 3 x 3 block. The program draws at this scale as it is given.
const scale = Math.min(maximumScale, Math.max(1, Math.floor(window.devicePixelRatio || 1)));
canvas.width = clientWidth * scale;
canvas.height = clientHeight * scale;
// The canvas's size on the page, in CSS pixels (style.css).
document.documentElement.style.setProperty('--client-width', `${clientWidth}px`);
document.documentElement.style.setProperty('--client-aspect-ratio', `${clientWidth} / ${clientHeight}`);
const context = canvas.getContext('2d', {alpha: false});

// Whether the browser asks for less motion (the system's or the browser's own setting): the
// program then starts held on its first frame. Read when the program starts; a change while the
// page is open is not followed yet.
function lessMotionAsked() {
  return window.matchMedia !== undefined && window.matchMedia('(prefers-reduced-motion: reduce)').matches;
}

// Says `text` politely, through the live region.
function announce(text) {
  liveRegion.textContent = text;
}

function imageOf(message) {
  return new ImageData(new Uint8ClampedArray(message.pixels.buffer), message.width, message.height);
}

// A message in the client area, where the program shows its errors, for failures that happen
// before the program can draw one itself.
function drawMessage(text) {
  context.fillStyle = '#000';
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.fillStyle = '#d4d0c8';
  const size = 14 * scale;
  context.font = `${size}px monospace`;
  const margin = 8 * scale;
  let line = '';
  let y = margin + size;
  for (const word of text.split(' ')) {
    const longer = line ? `${line} ${word}` : word;
    if (line && context.measureText(longer).width > canvas.width - 2 * margin) {
      context.fillText(line, margin, y);
      y += size * 1.3;
      line = word;
    } else {
      line = longer;
    }
  }
  context.fillText(line, margin, y);
}

// A failure before the program could show its own message: drawn in the client area, told to
// screen readers, and logged as one line.
function showFailure(message) {
  drawMessage(message);
  stateText.textContent = message;
  announce(message);
  console.error(`kov: ${message}`);
}

// The client-area pixel under a pointer, whatever size the canvas is shown at.
function clientPosition(event) {
  const box = canvas.getBoundingClientRect();
  return [
    Math.floor(((event.clientX - box.left) * clientWidth) / box.width),
    Math.floor(((event.clientY - box.top) * clientHeight) / box.height),
  ];
}

function modifiersOf(event) {
  return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
}

// The character code of a key, or null for a key the program does not take.
function characterOf(event) {
  if (namedKeys.has(event.key)) {
    return namedKeys.get(event.key);
  }
  const characters = [...event.key];
  return characters.length === 1 ? characters[0].codePointAt(0) : null;
}

// The program's code, fetched and compiled on the page while its Worker starts, so that the
// Worker only has to instantiate it; kept for a restart. The browser compiles it off the main
// thread. A host that does not say the file is WebAssembly gets it compiled from its bytes.
let programCode = null;

function compiledProgram() {
  if (programCode === null) {
    programCode = fetch('kov.wasm').then(response => {
      if (!response.ok) {
        throw new Error(`kov.wasm: HTTP status ${response.status}`);
      }
      const type = response.headers.get('Content-Type') || '';
      return typeof WebAssembly.compileStreaming === 'function' && type.startsWith('application/wasm')
        ? WebAssembly.compileStreaming(response)
        : response.arrayBuffer().then(bytes => WebAssembly.compile(bytes));
    });
    programCode.catch(() => {
      programCode = null;
    });
  }
  return programCode;
}

// One run of the program, from its start in a Worker to its end.
class ProgramRun {
  constructor(onEnded) {
    this.onEnded = onEnded;
    this.pictures = new Map();
    this.failed = false;
    this.ended = false;
    // The picture last put, drawn when the browser next paints: a fast pace puts pictures
    // faster than a screen shows them, and a canvas changed more often than it is painted is
    // work for nothing (WebKit's compositor has crashed under it).
    this.pictureToDraw = null;
    try {
      this.worker = new Worker('kov.js');
    } catch (error) {
      this.fail(`KOV cannot start its Worker: ${error.message}`);
      return;
    }
    this.worker.onmessage = message => this.receive(message.data);
    this.worker.onerror = event => {
      event.preventDefault();
      this.fail(`KOV cannot start its Worker${event.message ? `: ${event.message}` : ''}`);
    };
    compiledProgram()
      .then(program => {
        const visible = document.visibilityState === 'visible';
        this.post({type: 'start', scale: scale, lessMotion: lessMotionAsked(), visible: visible, program: program});
      })
      .catch(error => this.fail(`KOV cannot run: ${error}`));
  }

  post(message) {
    if (this.worker && !this.failed && !this.ended) {
      this.worker.postMessage(message);
    }
  }

  postInput(event) {
    this.post({type: 'input', event: event});
  }

  receive(message) {
    switch (message.type) {
      case 'picture':
        this.pictures.set(message.id, imageOf(message));
        break;
      case 'window':
        canvas.hidden = false;
        context.putImageData(imageOf(message), 0, 0);
        break;
      case 'put':
        if (this.pictureToDraw === null) {
          requestAnimationFrame(() => this.drawPicture());
        }
        this.pictureToDraw = message.id;
        break;
      case 'hide':
        canvas.hidden = true;
        break;
      case 'error':
        this.pictureToDraw = null;
        context.putImageData(imageOf(message), pictureLeft * scale, pictureTop * scale);
        stateText.textContent = message.message;
        announce(message.message);
        keepForOffline();
        break;
      case 'pictureName':
        canvas.setAttribute('aria-label', message.text);
        break;
      case 'description':
        stateText.textContent = message.text;
        break;
      case 'announcement':
        announce(message.text);
        break;
      case 'log':
        (message.level === 'error' ? console.error : console.log)(message.text);
        break;
      case 'failed':
        this.fail(`KOV cannot run: ${message.message}`);
        break;
      case 'ended':
        this.end();
        break;
    }
  }

  drawPicture() {
    const picture = this.pictures.get(this.pictureToDraw);
    this.pictureToDraw = null;
    if (picture && !this.failed && !this.ended) {
      context.putImageData(picture, pictureLeft * scale, pictureTop * scale);
      keepForOffline();
    }
  }

  fail(message) {
    if (this.failed || this.ended) {
      return;
    }
    this.failed = true;
    if (this.worker) {
      this.worker.terminate();
    }
    showFailure(message);
    keepForOffline();
  }

  end() {
    this.ended = true;
    this.worker.terminate();
    this.pictures.clear();
    this.onEnded();
  }
}

let run = null;

function start() {
  if (run !== null) {
    announce('KOV starts again from frame 1');
  }
  endedPanel.hidden = true;
  canvas.hidden = false;
  context.fillStyle = '#000';
  context.fillRect(0, 0, canvas.width, canvas.height);
  canvas.focus();
  if (typeof WebAssembly !== 'object') {
    run = null;
    showFailure('KOV cannot run: this browser has no WebAssembly');
    return;
  }
  run = new ProgramRun(() => {
    canvas.hidden = true;
    endedPanel.hidden = false;
    restartButton.focus();
    announce(`${endedText} ${restartButton.textContent}`);
  });
}

// Keys go to the program without a click first; those with Ctrl, Alt or Meta are the browser's.
document.addEventListener('keydown', event => {
  if (!run || event.ctrlKey || event.altKey || event.metaKey || event.isComposing || canvas.hidden) {
    return;
  }
  const character = characterOf(event);
  if (character !== null) {
    event.preventDefault();
    run.postInput([inputKind.key, character]);
  }
});

canvas.addEventListener('pointerdown', event => {
  if (!run || event.button !== 0) {
    return;
  }
  event.preventDefault();
  canvas.focus();
  canvas.setPointerCapture(event.pointerId);
  run.postInput([inputKind.buttonDown, Math.floor(event.timeStamp) >>> 0, ...clientPosition(event)]);
});

canvas.addEventListener('pointerup', event => {
  if (run && event.button === 0) {
    run.postInput([inputKind.buttonUp, ...clientPosition(event)]);
  }
});

canvas.addEventListener('pointermove', event => {
  if (run) {
    run.postInput([inputKind.move, ...clientPosition(event), event.buttons & 7, modifiersOf(event)]);
  }
});

// No menu, selection or zoom on the picture: a long press or a double tap is the program's.
canvas.addEventListener('contextmenu', event => event.preventDefault());
canvas.addEventListener('dblclick', event => event.preventDefault());

document.addEventListener('visibilitychange', () => {
  if (run) {
    run.post({type: 'visible', visible: document.visibilityState === 'visible'});
  }
});

restartButton.addEventListener('click', start);

// The site is kept for offline use once the program has shown its first picture (or could not):
// the service worker fetches every file of the site, and would otherwise do it while the
// program's own files are on their way.
let keptForOffline = false;

function keepForOffline() {
  if (keptForOffline || !('serviceWorker' in navigator)) {
    return;
  }
  keptForOffline = true;
  navigator.serviceWorker.register('service-worker.js').catch(error => {
    console.warn(`kov: the site is not kept for offline use: ${error.message}`);
  });
}

start();
