// What the tests expect on the screen and how they read it back. The expected pictures are
// decoded by djpeg, the desktop's own libjpeg-turbo (the Linux program's decoder, with its
// default settings, as TurboJPEG decodes), never by the site itself. A picture is known by a
// hash of its pixels, computed the same way on both sides: FNV-1a over R, G, B of each pixel,
// row by row.
import {execFileSync} from 'node:child_process';
import {readFileSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

export const repository = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
// The web build tested: build/web, or the folder that KOV_WEB_BUILD names.
const build = process.env.KOV_WEB_BUILD ? resolve(process.env.KOV_WEB_BUILD) : join(repository, 'build', 'web');
export const site = join(build, 'site');
// The conformance table's web row, a program to serve in place of the site's kov.js and kov.wasm.
export const conformanceProgram = join(build, 'conformance');
export const frameCount = 18;
export const pictureWidth = 512;
export const pictureHeight = 384;

// The client area's layout as the program has it, from the site's own layout.js (which its build
// writes from the program's constants): the client size, the picture's top-left corner inside
// the sunken edge, the largest scale and the caption. Node takes a file of the site for a CommonJS
// script, so the module is read as a data: URL, which is always a module.
const layoutModule = readFileSync(join(site, 'layout.js'), 'utf8');
export const {caption, clientHeight, clientWidth, maximumScale, pictureLeft, pictureTop} = await import(
  `data:text/javascript,${encodeURIComponent(layoutModule)}`
);

export function frameFile(slot) {
  return join(repository, 'assets', 'frames', `${String(slot + 1).padStart(2, '0')}.jpg`);
}

function fnv(bytes) {
  let hash = 0x811c9dc5;
  for (const byte of bytes) {
    hash = Math.imul(hash ^ byte, 16777619) >>> 0;
  }
  return hash;
}

// The RGB bytes of a binary PPM (P6, maximum 255).
function ppmPixels(ppm) {
  const header = ppm
    .subarray(0, 64)
    .toString('latin1')
    .match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) {
    throw new Error('djpeg wrote no P6 picture');
  }
  return {width: Number(header[1]), height: Number(header[2]), rgb: ppm.subarray(header[0].length)};
}

// The hash of each slot's picture, slot 0 first.
export function expectedFrameHashes() {
  const hashes = [];
  for (let slot = 0; slot < frameCount; ++slot) {
    const {width, height, rgb} = ppmPixels(execFileSync('djpeg', ['-ppm', frameFile(slot)]));
    if (width !== pictureWidth || height !== pictureHeight) {
      throw new Error(`${frameFile(slot)} is ${width} x ${height}`);
    }
    hashes.push(fnv(rgb));
  }
  return hashes;
}

// Runs in the page: what the canvas shows where the picture goes, at the page's own scale (the
// canvas's pixels to a client-area pixel, the client area `clientWidth` across). Gives the hash
// of the picture's pixels (the top-left pixel of each scale x scale block), whether every block is
// one colour, the canvas's size, and whether the canvas is on the page at all.
export function probePicture(clientWidth, left, top, width, height) {
  const canvas = document.getElementById('client');
  if (!canvas || canvas.hidden) {
    return {shown: false};
  }
  const scale = canvas.width / clientWidth;
  const data = canvas.getContext('2d').getImageData(left * scale, top * scale, width * scale, height * scale).data;
  const rowBytes = width * scale * 4;
  let hash = 0x811c9dc5;
  let sharp = true;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const at = y * scale * rowBytes + x * scale * 4;
      for (let channel = 0; channel < 3; ++channel) {
        hash = Math.imul(hash ^ data[at + channel], 16777619) >>> 0;
      }
      for (let dy = 0; dy < scale && sharp; ++dy) {
        for (let dx = 0; dx < scale; ++dx) {
          const other = at + dy * rowBytes + dx * 4;
          if (data[other] !== data[at] || data[other + 1] !== data[at + 1] || data[other + 2] !== data[at + 2]) {
            sharp = false;
            break;
          }
        }
      }
    }
  }
  return {shown: true, hash, sharp, canvasWidth: canvas.width, canvasHeight: canvas.height};
}

// kov.wasm with the picture of `slot` damaged (its JPEG start marker overwritten), for the
// error path.
export function wasmWithDamagedFrame(slot) {
  const wasm = readFileSync(join(site, 'kov.wasm'));
  const picture = readFileSync(frameFile(slot));
  const at = wasm.indexOf(picture);
  if (at < 0) {
    throw new Error(`${frameFile(slot)} is not in kov.wasm`);
  }
  const damaged = Buffer.from(wasm);
  damaged.write('XX', at, 'latin1');
  return damaged;
}
