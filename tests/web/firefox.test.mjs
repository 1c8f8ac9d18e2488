// The engine checks in Firefox ESR, through WebDriver BiDi.
import {startFirefox} from './Browsers.mjs';
import {engineChecks} from './EngineChecks.mjs';

engineChecks('Firefox', startFirefox);
