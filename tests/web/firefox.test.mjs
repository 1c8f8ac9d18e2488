// The engine checks in Firefox ESR, through WebDriver BiDi.
import assert from 'node:assert/strict';
import {startFirefox} from './Browsers.mjs';
import {engineChecks, openEngine, pictureName} from './EngineChecks.mjs';

// The canvas found by Firefox's accessibility tree, through BiDi's accessibility locator (which
// puppeteer's aria selector uses): the one image with the picture's name. Firefox names the role
// "image", ARIA's newer name for "img".
async function accessibleImage(tab) {
  const found = await tab.page.$$(`::-p-aria([name="${pictureName}"][role="image"])`);
  assert.equal(found.length, 1, 'one image named as the picture');
  assert.equal(await found[0].evaluate(element => element.id), 'client');
}

engineChecks('Firefox', openEngine(startFirefox), accessibleImage);
