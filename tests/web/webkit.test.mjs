// The engine checks in WebKitGTK, through WebKitWebDriver.
import {startWebKit} from './Browsers.mjs';
import {engineChecks, openEngine} from './EngineChecks.mjs';

engineChecks('WebKit', openEngine(startWebKit));
