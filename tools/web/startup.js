// The first seconds of the site on the real clock, as a phone meets them: a phone-sized
// touch screen at DPR 3 in chromium, optionally with the CPU slowed down. Shared by the web
// benchmark (tools/web-bench) and the start-up test (tests/web/startup_test.js).
'use strict';

const PHONE = {viewport: {width: 844, height: 390}, deviceScaleFactor: 3, hasTouch: true, isMobile: true};

// Every animation frame's time, from the page's very start: the longest gap between two is
// the longest the page went without drawing (or stepping the game). And every task of the
// page's main thread over 50 ms (the browser's long tasks): a gap with no long task in it
// was the browser's own (its compositor, a loaded machine), not the page's work.
function probe() {
  window.quorvelFrames = [];
  window.quorvelLongTasks = [];
  try {
    new PerformanceObserver(list => {
      for (const e of list.getEntries()) window.quorvelLongTasks.push([e.startTime, e.duration]);
    }).observe({type: 'longtask', buffered: true});
  } catch (e) { /* no long tasks in this browser */ }
  const tick = t => {
    window.quorvelFrames.push(t);
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

async function throttle(context, page, rate) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate});
  return cdp;
}

// Polls `fn` in the page until it is true, or fails after `ms` naming `what`.
async function until(page, fn, arg, ms, what) {
  try {
    await page.waitForFunction(fn, arg, {timeout: ms, polling: 20});
  } catch (e) {
    throw new Error(`${what}: not within ${ms / 1000} s`);
  }
}

// The first paint of a blank page served by the same server: the yardstick the figures are
// divided by, taken under the same conditions.
async function blankPaint(browser, base, rate) {
  const context = await browser.newContext(PHONE);
  try {
    const page = await context.newPage();
    await throttle(context, page, rate);
    await page.route(base + 'blank.html', r => r.fulfill({contentType: 'text/html',
                                                          body: '<!doctype html><title>blank</title><p>blank</p>'}));
    await page.goto(base + 'blank.html');
    await until(page, () => performance.getEntriesByType('paint').length > 0, null, 30000, 'a blank page\u2019s paint');
    return await page.evaluate(() => performance.getEntriesByType('paint')[0].startTime);
  } finally {
    await context.close();
  }
}

// The loader's own length on the game's clock: how long it shows when nothing is late.
async function loaderLength(browser, base) {
  const context = await browser.newContext(PHONE);
  try {
    const page = await context.newPage();
    await page.goto(base + '?clock=manual');
    await until(page, () => window.quorvelTest && window.quorvelFirstFrame, null, 60000, 'the first frame');
    return await page.evaluate(() => {
      let t = 0;
      while (window.quorvelTest.state().screen === 'a1' && t < 60000) {
        window.quorvelTest.advance(20);
        t += 20;
      }
      return t;
    });
  } finally {
    await context.close();
  }
}

// One visit of `page` (already throttled as wanted): the first frame, the play page, then
// the level select screen and level 1's first room by taps, on the real clock. Answers the
// figures in milliseconds since navigation.
async function visit(page, url) {
  await page.goto(url);
  await until(page, () => window.quorvelTest && window.quorvelFirstFrame, null, 120000, 'the first frame');
  await until(page, () => window.quorvelTest.state().screen === 'a2', null, 120000, 'the play page');
  const playPage = await page.evaluate(() => performance.now());
  // A finger on the screen, as a player's: the page's own handlers take it.
  const tap = async p => {
    const at = await page.evaluate(p => {
      const a = window.quorvelTest.tapPoint(p);
      const [l, t, w, h] = window.quorvelTest.stage();
      return a.error ? null : [l + a.x / 800 * w, t + a.y / 480 * h];
    }, p);
    if (!at) throw new Error(`cannot tap ${p}`);
    await page.touchscreen.tap(at[0], at[1]);
  };
  // Time passes on the page's own clock; the page is asked, never slept on.
  const after = async ms => {
    const end = await page.evaluate(ms => performance.now() + ms, ms);
    await until(page, end => performance.now() >= end, end, ms + 60000, `${ms} ms of the page`);
  };
  await after(1000);  // the play page's buttons come in
  await tap('play_btn');
  await after(300);
  await tap('next_btns');
  await after(500);
  await tap('L1');
  await after(700);
  await tap('level.play_btn');
  await after(1500);
  const figures = await page.evaluate(() => {
    const f = window.quorvelFrames, first = window.quorvelFirstFrame;
    let longest = 0, longestBefore = 0, longestTask = 0;
    for (let i = 1; i < f.length; ++i) {
      const gap = f[i] - f[i - 1];
      if (f[i] > first) longest = Math.max(longest, gap);
      else longestBefore = Math.max(longestBefore, gap);
    }
    for (const [start, length] of window.quorvelLongTasks)
      if (start >= first) longestTask = Math.max(longestTask, length);
    return {firstFrame: first, longestFrame: longest, longestBeforeFirst: longestBefore, longestTask,
            startTimes: window.quorvelTest.startTimes(), level: (window.quorvelTest.state().level || {}).view || null};
  });
  return {...figures, playPage};
}

// The memory of the page's renderer process (the largest renderer of the browsers this
// process started; a browser keeps a spare one or two that hold little): resident,
// proportional and private set sizes in bytes, as /proc counts them. The resident size
// counts the browser's own code (well over 100 MB, shared by all its processes); the
// private size is what the page alone holds.
function rendererMemory(rootPid = process.pid) {
  const fs = require('fs');
  const children = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(d));
    } catch (e) { /* gone */ }
  }
  let best = {rss: 0, pss: 0, uss: 0};
  const walk = pid => {
    for (const c of children.get(pid) || []) {
      try {
        if (fs.readFileSync(`/proc/${c}/cmdline`, 'utf8').includes('--type=renderer')) {
          const t = fs.readFileSync(`/proc/${c}/smaps_rollup`, 'utf8');
          const kb = name => Number((new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(t) || [0, 0])[1]) * 1024;
          if (kb('Rss') > best.rss)
            best = {rss: kb('Rss'), pss: kb('Pss'), uss: kb('Private_Clean') + kb('Private_Dirty')};
        }
      } catch (e) { /* gone */ }
      walk(c);
    }
  };
  walk(rootPid);
  return best;
}

// Plays `script` (the lines of a walkthrough: tap and wait) on the page's manual clock,
// sampling the renderer's memory after every step: answers the peak in bytes. With `cdp`
// (the page's DevTools session) the peak also tells what the page held then: the documents
// alive (a decoded SVG keeps one until the collector runs), the pictures decoded so far and
// held, and the rasters' bytes.
async function playForMemory(page, script, cdp = null) {
  let peak = rendererMemory();
  const sample = async () => {
    const m = rendererMemory();
    if (m.rss <= peak.rss) return;
    peak = m;
    if (cdp) {
      peak.documents = (await cdp.send('Memory.getDOMCounters')).documents;
      peak.page = await page.evaluate(() => window.quorvelTest.decoded());
    }
  };
  for (const [i, line] of script.entries()) {
    const [cmd, arg] = line.trim().split(/\s+/);
    if (cmd !== 'tap' && cmd !== 'wait') continue;
    const err = await page.evaluate(([cmd, arg]) => {
      if (cmd === 'wait') {
        window.quorvelTest.advance(Number(arg));
        return '';
      }
      const at = window.quorvelTest.tapPoint(arg);
      if (at.error) return at.error;
      Module._qv_pointer(1, at.x, at.y);
      Module._qv_pointer(0, at.x, at.y);
      return '';
    }, [cmd, arg]);
    if (err) throw new Error(`line ${i + 1} (${line}): ${err}`);
    await page.evaluate(() => window.quorvelTest.artSettled());
    await sample();
  }
  return peak;
}

module.exports = {PHONE, probe, throttle, until, blankPaint, loaderLength, visit, rendererMemory,
                  playForMemory};
