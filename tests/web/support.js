// Shared by the browser tests: the walkthrough scripts the level tests write, and the
// comparison of two screenshots.
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');

const root = path.join(__dirname, '..', '..');
const native = process.env.QV_NATIVE_BUILD || path.join(root, 'build');

// Level N's walkthrough of the level tests, as its script, written into dir.
function walkthroughScript(dir, level = 1) {
  execFileSync(path.join(native, 'tests', 'levels', 'levels_tests'),
               [`--gtest_filter=Levels/Walkthrough.ANewGameFollowsTheChainToTheFinalPage/level${level}`],
               {env: {...process.env, QV_WALKTHROUGH_DIR: dir}, stdio: 'ignore', timeout: 2 * 60 * 1000});
  const file = fs.readdirSync(dir).find(f => f.endsWith(`level${level}.script`));
  if (!file) throw new Error(`the walkthrough test wrote no script for level ${level}`);
  return fs.readFileSync(path.join(dir, file), 'utf8');
}

// Mean difference per channel and the share of pixels off by more than a quarter, between
// two PNGs of the same size, measured in `browser` (a playwright browser).
async function compare(browser, a, b) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async ([a, b]) => {
      const load = async src => {
        const img = new Image();
        img.src = 'data:image/png;base64,' + src;
        await img.decode();
        const c = new OffscreenCanvas(img.width, img.height);
        const ctx = c.getContext('2d');
        ctx.drawImage(img, 0, 0);
        return ctx.getImageData(0, 0, img.width, img.height);
      };
      const [x, y] = [await load(a), await load(b)];
      if (x.width !== y.width || x.height !== y.height) return {size: false};
      let sum = 0, far = 0;
      for (let i = 0; i < x.data.length; i += 4) {
        let m = 0;
        for (let k = 0; k < 3; ++k) {
          const d = Math.abs(x.data[i + k] - y.data[i + k]);
          sum += d;
          m = Math.max(m, d);
        }
        if (m > 64) ++far;
      }
      const n = x.width * x.height;
      return {size: true, mean: sum / (3 * n), far: far / n};
    }, [a.toString('base64'), b.toString('base64')]);
  } finally {
    await page.close();
  }
}

// Fonts and anti-aliasing differ a little between cairo and a browser.
const alike = r => r.size && r.mean < 4 && r.far < 0.02;

module.exports = {root, native, walkthroughScript, compare, alike};
