// Chromium: the engine checks first, then what only Chromium's DevTools protocol lets a test
// do (pointer, touch, device pixel ratio, offline, the main thread, a hidden page, a damaged
// picture).
import {startChromium} from './Browsers.mjs';
import {engineChecks} from './EngineChecks.mjs';

engineChecks('Chromium', startChromium);
