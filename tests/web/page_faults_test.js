// Faults the browser build had around the game: the origin of tools/web-headless, the
// portrait cover, the audio context while hidden or interrupted, fullscreen refused once,
// the server's validators and a first visit's downloads, and a rebuild's service worker
// cache name.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const {execFileSync} = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const helpers = require('./support.js');
const {root, site, serve, LIMIT, PHONE, advance, state, tap, toLevel1} = helpers;

const web = helpers.withBrowser();
const openGame = web.openGame;
const level = async page => (await state(page)).level;

async function toRoom(page) {
  await toLevel1(page);
  await tap(page, 'level.play_btn');
  await advance(page, 2500);
}

const TO_LEVEL1 = ['wait 4000', 'tap play_btn', 'tap next_btns', 'wait 100', 'tap L1', 'wait 500'];

// WebKitGTK's automation session keeps no storage of its own between runs (docs/web.md).
for (const engine of ['chromium', 'firefox']) {
  test(`${engine}: tools/web-headless keeps the origin of a data folder: a second run finds the first run\u2019s save`, LIMIT, async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'qv-web-origin-'));
    const run = (data, lines) => {
      fs.writeFileSync(path.join(dir, 'script'), lines.join('\n') + '\n');
      return execFileSync(path.join(root, 'tools', 'web-headless'),
                          ['--headless', '--engine', engine, '--data-dir', path.join(dir, data),
                           '--script', path.join(dir, 'script')],
                          {encoding: 'utf8', timeout: 2 * 60 * 1000});
    };
    const stores = out => JSON.parse(out.split('\n').find(l => l.startsWith('dump ')).slice(5)).stores;
    try {
      run('a', [...TO_LEVEL1, 'tap level.play_btn', 'wait 2000', 'background', 'wait 100', 'quit']);
      assert.ok(stores(run('a', ['wait 100', 'dump', 'quit'])).Quorvel_01, 'the same data folder has the save');
      assert.ok(!stores(run('b', ['wait 100', 'dump', 'quit'])).Quorvel_01, 'another data folder has none');
    } finally {
      fs.rmSync(dir, {recursive: true, force: true});
    }
  });
}

test('the portrait cover holds the game and its sound as the background does', LIMIT, async () => {
  const context = await web.browser.newContext(PHONE);
  try {
    const page = await openGame(context);
    await toRoom(page);
    const before = (await level(page)).TIMECNT;
    await page.setViewportSize({width: 390, height: 844});
    await page.waitForFunction(() => window.quorvelTest.held().includes('portrait'));
    assert.ok(await page.isVisible('#turn'), 'the cover shows');
    await advance(page, 5000);
    assert.equal((await level(page)).TIMECNT, before, 'the countdown stands still behind the cover');
    assert.equal(await page.evaluate(() => window.quorvelTest.audio()), 'suspended');
    await page.setViewportSize(PHONE.viewport);
    await page.waitForFunction(() => !window.quorvelTest.held().includes('portrait'));
    await advance(page, 3000);
    assert.notEqual((await level(page)).TIMECNT, before, 'the countdown runs again in landscape');
  } finally {
    await context.close();
  }
});

test('the audio context is suspended while hidden and resumed after an interruption', LIMIT, async () => {
  const context = await web.browser.newContext(PHONE);
  try {
    const page = await openGame(context);
    await advance(page, 4000);
    await tap(page, 'play_btn');  // a gesture: the context may run
    // Counts the resumes asked for; the state is what the browser says, or what a test sets.
    await page.evaluate(() => {
      const ctx = window.AudioContext.prototype;
      window.resumes = 0;
      const resume = ctx.resume;
      ctx.resume = function () { ++window.resumes; return resume.call(this); };
    });
    const hidden = async on => page.evaluate(on => {
      Object.defineProperty(document, 'hidden', {get: () => on, configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
    }, on);
    await hidden(true);
    await page.waitForFunction(() => window.quorvelTest.audio() === 'suspended');
    const asked = await page.evaluate(() => window.resumes);
    // A touch while hidden (on a notification over the page) does not resume it.
    const [left, top, w, h] = await page.evaluate(() => window.quorvelTest.stage());
    await page.touchscreen.tap(left + w / 2, top + h / 4);
    assert.equal(await page.evaluate(() => window.resumes), asked);
    await hidden(false);
    assert.equal(await page.evaluate(() => window.resumes), asked + 1, 'shown: resumed');
    // WebKit's "interrupted" (a call, the lock screen): resumed as soon as it is seen.
    const before = await page.evaluate(() => window.resumes);
    await page.evaluate(() => {
      const ctx = window.quorvelTest.audioContext();
      Object.defineProperty(ctx, 'state', {get: () => 'interrupted', configurable: true});
      ctx.dispatchEvent(new Event('statechange'));
    });
    // (at least once: the resume's own state change may be seen while the state still says so)
    assert.ok(await page.evaluate(() => window.resumes) > before, 'interrupted: resumed');
  } finally {
    await context.close();
  }
});

test('fullscreen refused is asked for again on the next tap, until it is granted', LIMIT, async () => {
  const context = await web.browser.newContext(PHONE);
  try {
    const page = await openGame(context);
    await page.evaluate(() => {
      window.asks = 0;
      window.grant = false;
      document.documentElement.requestFullscreen = () => {
        ++window.asks;
        return window.grant ? Promise.resolve() : Promise.reject(new TypeError('refused'));
      };
    });
    const asks = () => page.evaluate(() => window.asks);
    await advance(page, 4000);
    await tap(page, 'play_btn');
    assert.equal(await asks(), 1);
    await page.evaluate(() => { window.grant = true; });
    await tap(page, 'next_btns');
    assert.equal(await asks(), 2, 'asked again after a refusal');
    await advance(page, 100);
    await tap(page, 'L1');
    assert.equal(await asks(), 2, 'granted: not asked again');
    assert.equal((await page.evaluate(() => window.quorvelTest.fullscreen())).granted, true);
  } finally {
    await context.close();
  }
});

function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, {headers}, res => {
      const chunks = [];
      res.on('data', c => chunks.push(c));
      res.on('end', () => resolve({status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks)}));
    }).on('error', reject);
  });
}

test('the server answers with validators, and a first visit downloads each file once', LIMIT, async () => {
  const first = await get(web.base + 'app.js');
  assert.equal(first.status, 200);
  assert.ok(first.headers.etag && first.headers['last-modified']);
  for (const headers of [{'If-None-Match': first.headers.etag}, {'If-Modified-Since': first.headers['last-modified']}]) {
    const again = await get(web.base + 'app.js', headers);
    assert.equal(again.status, 304, JSON.stringify(headers));
    assert.equal(again.body.length, 0);
  }
  assert.equal((await get(web.base + 'app.js', {'If-None-Match': '"other"'})).status, 200);

  // A visit on a server of its own, counting the full answers per file, until the service
  // worker has cached the site.
  const own = await serve(site);
  const full = new Map();
  own.on('request', (req, res) => res.on('finish', () => {
    if (res.statusCode === 200) full.set(req.url, (full.get(req.url) || 0) + 1);
  }));
  const context = await web.browser.newContext(PHONE);
  try {
    const page = await openGame(context, `http://127.0.0.1:${own.address().port}/`);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {timeout: 60000});
    const twice = [...full].filter(([, n]) => n > 1).map(([u]) => u);
    assert.deepEqual(twice, [], 'downloaded twice');
    assert.ok(full.get('/quorvel.data') === 1, 'the data was downloaded');
  } finally {
    await context.close();
    own.closeAllConnections();
    own.close();
  }
});

test('a rebuild from the same sources gives the same site and service worker cache', LIMIT, () => {
  const build = process.env.QV_WEB_BUILD || path.join(root, 'build-web');
  const again = fs.mkdtempSync(path.join(os.tmpdir(), 'qv-web-site-'));
  try {
    execFileSync('/usr/bin/python3', [path.join(root, 'tools', 'web_site.py'), build, again],
                 {stdio: 'ignore', timeout: 4 * 60 * 1000});
    for (const f of ['sw.js', 'quorvel-data.js', 'quorvel.data'])
      assert.ok(fs.readFileSync(path.join(site, f)).equals(fs.readFileSync(path.join(again, f))), `${f} differs`);
    assert.match(fs.readFileSync(path.join(again, 'sw.js'), 'utf8'), /const VERSION = '[0-9a-f]{16}';/);
  } finally {
    fs.rmSync(again, {recursive: true, force: true});
  }
});
