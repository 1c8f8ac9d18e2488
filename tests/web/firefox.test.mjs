// The engine checks in Firefox ESR, through WebDriver BiDi.
import {startFirefox} from './Browsers.mjs';
import {engineChecks, openEngine} from './EngineChecks.mjs';

engineChecks('Firefox', openEngine(startFirefox));
