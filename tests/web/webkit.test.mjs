// The engine checks in WebKitGTK, through WebKitWebDriver.
import assert from 'node:assert/strict';
import {startWebKit} from './Browsers.mjs';
import {engineChecks, openEngine, pictureName} from './EngineChecks.mjs';

// The canvas's role and name as WebKit computes them for its accessibility tree (WebDriver's
// computed role and label). "image" is ARIA's newer name for "img", which WebKit gives.
async function computedRoleAndLabel(tab) {
  const found = await tab.browser.command('POST', '/element', {using: 'css selector', value: '#client'});
  const element = Object.values(found)[0];
  const role = await tab.browser.command('GET', `/element/${element}/computedrole`);
  assert.ok(['img', 'image'].includes(role), `the canvas's role is ${role}`);
  assert.equal(await tab.browser.command('GET', `/element/${element}/computedlabel`), pictureName);
}

engineChecks('WebKit', openEngine(startWebKit), computedRoleAndLabel);
