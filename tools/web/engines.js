// One way to drive a page in each of the three browser engines Debian ships:
//   chromium  Debian's chromium through playwright-core (the DevTools protocol);
//   firefox   Debian's firefox-esr through puppeteer-core over WebDriver BiDi;
//   webkit    WebKitGTK's MiniBrowser through WebKitWebDriver (W3C WebDriver over HTTP on
//             127.0.0.1), under an Xvfb display of its own.
// open() answers {name, goto(url), evaluate(fn, arg), waitFor(fn, arg, ms), close()}, where
// fn is a function run in the page (it may answer a promise) with one JSON argument.
'use strict';
const fs = require('fs');
const http = require('http');
const net = require('net');
const path = require('path');
const {spawn} = require('child_process');

const ENGINES = ['chromium', 'firefox', 'webkit'];
const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

function need(file, what) {
  if (!fs.existsSync(file)) throw new Error(`${file} is missing (${what})`);
  return file;
}

function nodeModule(name) {
  try {
    return require(path.join(__dirname, 'node_modules', name));
  } catch (e) {
    throw new Error(`${name} is missing (cd tools/web && npm ci)`);
  }
}

// Polls fn in the page until it answers true, at most ms.
async function poll(evaluate, fn, arg, ms, what) {
  const end = Date.now() + ms;
  for (;;) {
    if (await evaluate(fn, arg)) return;
    if (Date.now() > end) throw new Error(`${what || 'the page'}: not ready within ${ms / 1000} s`);
    await new Promise(r => setTimeout(r, 50));
  }
}

async function chromium({dataDir, viewport}) {
  const {chromium} = nodeModule('playwright-core');
  const context = await chromium.launchPersistentContext(dataDir, {
    executablePath: process.env.QV_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--mute-audio'],
    viewport,
    deviceScaleFactor: 1,
  });
  const page = context.pages()[0] || await context.newPage();
  const evaluate = (fn, arg) => page.evaluate(fn, arg);
  return {
    name: 'chromium',
    page,
    goto: url => page.goto(url),
    evaluate,
    waitFor: (fn, arg, ms, what) => poll(evaluate, fn, arg, ms, what),
    onError: cb => page.on('pageerror', e => cb(e.message)),
    close: () => context.close(),
  };
}

async function firefox({dataDir, viewport}) {
  const puppeteer = nodeModule('puppeteer-core');
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: need(process.env.QV_FIREFOX || '/usr/bin/firefox-esr', 'apt install firefox-esr'),
    headless: true,
    userDataDir: dataDir,
    defaultViewport: viewport,
    // No sound out of a test run.
    extraPrefsFirefox: {'media.volume_scale': '0.0'},
  });
  const page = (await browser.pages())[0] || await browser.newPage();
  const evaluate = (fn, arg) => page.evaluate(fn, arg);
  return {
    name: 'firefox',
    page,
    goto: url => page.goto(url),
    evaluate,
    waitFor: (fn, arg, ms, what) => poll(evaluate, fn, arg, ms, what),
    onError: cb => page.on('pageerror', e => cb(e.message || String(e))),
    close: () => browser.close(),
  };
}

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const {port} = s.address();
      s.close(() => resolve(port));
    });
  });
}

// A W3C WebDriver command; answers its value or throws its message.
function webdriver(port, method, p, body) {
  return new Promise((resolve, reject) => {
    const data = body === undefined ? undefined : JSON.stringify(body);
    const headers = data ? {'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(data)} : {};
    const r = http.request({host: '127.0.0.1', port, method, path: p, headers}, res => {
      let s = '';
      res.setEncoding('utf8');
      res.on('data', c => { s += c; });
      res.on('end', () => {
        let j;
        try {
          j = JSON.parse(s);
        } catch (e) {
          reject(new Error(`WebKitWebDriver: ${s.slice(0, 200)}`));
          return;
        }
        if (j.value && j.value.error) reject(new Error(`WebKitWebDriver: ${j.value.error}: ${j.value.message}`));
        else resolve(j.value);
      });
    });
    r.on('error', reject);
    if (data) r.write(data);
    r.end();
  });
}

async function startDisplay() {
  // Xvfb picks a free display and says which on the descriptor given.
  const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x800x24', '-nolisten', 'tcp'],
                  {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
  const display = await new Promise((resolve, reject) => {
    let s = '';
    const timer = setTimeout(() => reject(new Error('Xvfb did not start within 20 s')), 20000);
    x.once('error', e => reject(new Error(`Xvfb: ${e.message} (apt install xvfb)`)));
    x.stdio[3].on('data', c => {
      s += c;
      if (s.includes('\n')) {
        clearTimeout(timer);
        resolve(':' + s.trim());
      }
    });
  });
  return {display, stop: () => x.kill()};
}

async function webkit({viewport}) {
  need(MINIBROWSER, 'apt install libwebkit2gtk-4.1-0');
  const x = await startDisplay();
  const port = await freePort();
  const driver = spawn(process.env.QV_WEBKITDRIVER || 'WebKitWebDriver', [`--port=${port}`],
                       {env: {...process.env, DISPLAY: x.display}, stdio: 'ignore'});
  const stop = () => {
    driver.kill();
    x.stop();
  };
  let session;
  try {
    await new Promise((resolve, reject) => {
      driver.once('error', e => reject(new Error(`WebKitWebDriver: ${e.message} (apt install webkit2gtk-driver)`)));
      const end = Date.now() + 20000;
      const tryStatus = () => webdriver(port, 'GET', '/status').then(resolve, () => {
        if (Date.now() > end) reject(new Error('WebKitWebDriver did not answer within 20 s'));
        else setTimeout(tryStatus, 100);
      });
      tryStatus();
    });
    const s = await webdriver(port, 'POST', '/session', {capabilities: {alwaysMatch: {
      'webkitgtk:browserOptions': {binary: MINIBROWSER, args: ['--automation']}}}});
    session = s.sessionId;
    // A long wait of the driver is one script: no cut-off short of ten minutes.
    await webdriver(port, 'POST', `/session/${session}/timeouts`, {script: 600000, pageLoad: 120000});
    // The window's outer size: the page gets what its toolbar leaves.
    await webdriver(port, 'POST', `/session/${session}/window/rect`, {width: viewport.width, height: viewport.height});
  } catch (e) {
    stop();
    throw e;
  }
  const run = (p, body) => webdriver(port, 'POST', `/session/${session}${p}`, body);
  const evaluate = async (fn, arg) => {
    const script = 'const done = arguments[arguments.length - 1];' +
        `Promise.resolve().then(() => (${fn.toString()})(arguments[0]))` +
        '.then(v => done({v: v === undefined ? null : v}), e => done({e: String(e && e.stack || e)}));';
    const r = await run('/execute/async', {script, args: [arg === undefined ? null : arg]});
    if (r && r.e !== undefined) throw new Error(r.e);
    return r ? r.v : r;
  };
  return {
    name: 'webkit',
    goto: url => run('/url', {url}),
    evaluate,
    waitFor: (fn, arg, ms, what) => poll(evaluate, fn, arg, ms, what),
    onError: () => {},
    close: async () => {
      try {
        await webdriver(port, 'DELETE', `/session/${session}`);
      } finally {
        stop();
      }
    },
  };
}

async function open(engine, opts) {
  if (engine === 'chromium') return chromium(opts);
  if (engine === 'firefox') return firefox(opts);
  if (engine === 'webkit') return webkit(opts);
  throw new Error(`no engine ${engine} (${ENGINES.join(', ')})`);
}

module.exports = {ENGINES, open};
