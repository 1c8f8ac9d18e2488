// The engine checks in WebKitGTK, through WebKitWebDriver.
import {startWebKit} from './Browsers.mjs';
import {engineChecks} from './EngineChecks.mjs';

engineChecks('WebKit', startWebKit);
