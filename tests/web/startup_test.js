// The site's first seconds on the real clock, with the CPU slowed 4x at a phone's size:
// the first frame, the play page and the longest frame from the first frame through level
// 1's first room, on a first visit and on a repeat visit served by the service worker.
// A benchmark-style figure: printed every run, failing only far beyond the goals (no frame
// later than 50 ms while art decodes, the play page within 0.5 s of the loader's length),
// so a slow or busy machine does not fail it while a freeze like decoding all the art at
// once (seconds) does.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('path');

const {root, site, serve, launchChromium} = require('./support.js');
const S = require(path.join(root, 'tools', 'web', 'startup.js'));

const BOUND = {longestFrame: 1500, late: 2500};

test('the first seconds on a slowed phone: no freeze, the play page on time, first and repeat visit', {timeout: 10 * 60 * 1000}, async () => {
  const server = await serve(site);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launchChromium();
  try {
    const loader = await S.loaderLength(browser, base);
    const context = await browser.newContext(S.PHONE);
    await context.addInitScript(S.probe);
    for (const kind of ['first', 'repeat']) {
      const page = await context.newPage();
      await S.throttle(context, page, 4);
      const f = await S.visit(page, base);
      const late = f.playPage - f.firstFrame - loader;
      console.log(`start-up, CPU 4x, ${kind} visit: first frame ${Math.round(f.firstFrame)} ms, play page ` +
                  `${Math.round(f.playPage)} ms (${Math.round(late)} ms after the loader's ${loader} ms), ` +
                  `longest frame ${Math.round(f.longestFrame)} ms, longest task ${Math.round(f.longestTask)} ms`);
      assert.equal(f.level, 'a1', 'level 1\u2019s first room is reached');
      assert.ok(f.longestFrame < BOUND.longestFrame, `${kind} visit: a frame took ${Math.round(f.longestFrame)} ms`);
      assert.ok(late < BOUND.late, `${kind} visit: the play page came ${Math.round(late)} ms late`);
      if (kind === 'first')
        await S.until(page, () => navigator.serviceWorker.controller !== null, null, 120000, 'the service worker');
      await page.close();
    }
    await context.close();
  } finally {
    await browser.close();
    server.close();
  }
});
