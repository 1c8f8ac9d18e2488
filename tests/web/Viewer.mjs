// What the tests ask of the viewer on a page, in any engine: which frame it shows, and waits for
// what they expect, each polled against a deadline.
import {
  clientWidth,
  expectedFrameHashes,
  frameCount,
  pictureHeight,
  pictureLeft,
  pictureTop,
  pictureWidth,
  probePicture,
} from './Frames.mjs';

const expectedHashes = expectedFrameHashes();
const pollInterval = 25;

export function wrap(slot) {
  return ((slot % frameCount) + frameCount) % frameCount;
}

// What the page shows where the picture goes: {slot} of the frame shown exactly (slot -1 for
// pixels that are no frame), and whether each pixel is a sharp block at the page's scale; or
// {shown: false} when the canvas is off the page.
export async function shown(tab) {
  const probe = await tab.call(probePicture, clientWidth, pictureLeft, pictureTop, pictureWidth, pictureHeight);
  if (!probe.shown) {
    return probe;
  }
  return {...probe, slot: expectedHashes.indexOf(probe.hash)};
}

// Polls until `test` holds for what the page shows; throws, saying what it last saw, once the
// deadline passes.
export async function until(tab, test, what, deadlineMs = 8000) {
  const deadline = performance.now() + deadlineMs;
  let last;
  for (;;) {
    last = await shown(tab);
    if (test(last)) {
      return last;
    }
    if (performance.now() > deadline) {
      throw new Error(`waited ${deadlineMs} ms for ${what}; the page showed ${JSON.stringify(last)}`);
    }
    await new Promise(resume => setTimeout(resume, pollInterval));
  }
}

export function untilSlot(tab, slot, deadlineMs, after = '') {
  return until(tab, now => now.shown && now.slot === wrap(slot), `frame ${wrap(slot)}${after}`, deadlineMs);
}

// Checks that the frame stays `slot` for `periodMs` (a hold shows no change, so only watching it
// for longer than a frame's wait tells it from a run).
export async function holds(tab, slot, periodMs) {
  const end = performance.now() + periodMs;
  while (performance.now() < end) {
    const now = await shown(tab);
    if (!now.shown || now.slot !== wrap(slot)) {
      throw new Error(`frame ${wrap(slot)} should hold; the page showed ${JSON.stringify(now)}`);
    }
    await new Promise(resume => setTimeout(resume, pollInterval));
  }
}

// The frame once it has stayed the same for `periodMs`: the viewer holds it. The default is
// longer than a frame at the start pace, which a scrub move ends only once the frame's wait is
// over.
export async function heldSlot(tab, periodMs = 1300, deadlineMs = 8000) {
  const deadline = performance.now() + deadlineMs;
  for (;;) {
    const slot = await currentSlot(tab);
    try {
      await holds(tab, slot, periodMs);
      return slot;
    } catch (error) {
      if (performance.now() > deadline) {
        throw error;
      }
    }
  }
}

// The frame shown once it is one of the frames (the page may still be starting).
export async function currentSlot(tab, deadlineMs) {
  return (await until(tab, now => now.shown && now.slot >= 0, 'any frame', deadlineMs)).slot;
}

// Waits for the next frame after the one shown now, so that the next key reaches the viewer
// early in the frame's wait, whatever the pace; gives that frame's slot.
export async function justChanged(tab) {
  const before = await currentSlot(tab);
  return (await until(tab, now => now.shown && now.slot >= 0 && now.slot !== before, 'the next frame')).slot;
}

// Polls until `count` different frames have followed one another, which at the start pace of a
// frame a second takes `count` seconds: within less, the pace is faster. (A busy machine slows
// the polls, not the pace, so the count is kept low.)
export async function framesChange(tab, count, deadlineMs) {
  let last = await currentSlot(tab);
  let changes = 0;
  await until(
    tab,
    now => {
      if (now.shown && now.slot >= 0 && now.slot !== last) {
        last = now.slot;
        changes += 1;
      }
      return changes >= count;
    },
    `${count} frame changes`,
    deadlineMs,
  );
}

// A new tab of `browser` (at `viewport`, where the engine can set one) with the viewer at `url` in
// its run: frame 0 is on show while the pictures load, and the pointer's pace counts only once
// the run has begun, with frame 1. The tab is closed when the test `t` ends, however it ends.
export async function openViewerTab(browser, t, url, viewport) {
  const tab = await browser.newTab(viewport);
  t.after(() => tab.close().catch(() => {}));
  await tab.goto(url);
  await until(tab, now => now.shown && now.slot >= 1, 'the run', 10000);
  return tab;
}

// Runs in the page: whether the viewer has ended and the page offers to start it again.
export function endedPanel() {
  return {
    canvasHidden: document.getElementById('client').hidden,
    panelShown: !document.getElementById('ended').hidden,
    text: document.getElementById('ended').textContent.replace(/\s+/g, ' ').trim(),
  };
}

export async function untilEnded(tab, deadlineMs = 5000) {
  const deadline = performance.now() + deadlineMs;
  for (;;) {
    const panel = await tab.call(endedPanel);
    if (panel.canvasHidden && panel.panelShown) {
      return panel;
    }
    if (performance.now() > deadline) {
      throw new Error(`the viewer has not ended: ${JSON.stringify(panel)}`);
    }
    await new Promise(resume => setTimeout(resume, pollInterval));
  }
}

// How many pixels where the picture goes are light: the text of a message drawn in place of a
// picture, light on black (a page at scale 1).
export function lightPixelsWhereThePictureGoes(tab) {
  return tab.call(
    (left, top, width, height) => {
      const data = document.getElementById('client').getContext('2d').getImageData(left, top, width, height).data;
      let light = 0;
      for (let at = 0; at < data.length; at += 4) {
        light += data[at] > 128 ? 1 : 0;
      }
      return light;
    },
    pictureLeft,
    pictureTop,
    pictureWidth,
    pictureHeight,
  );
}
