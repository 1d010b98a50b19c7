// Drives the device's web page in headless Chromium: compares the page's
// picture with the device's screenshot, taps and types through the page
// and checks that the device changed. Exits 1 on the first failed check.
import { execFileSync, spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url + '/../');
const { chromium } = require(process.env.NODE_PATH + '/playwright-core');
const url = process.argv[2];
const work = process.env.WORK;

const tarvo = (...args) => execFileSync(process.env.TARVO, args, { env: process.env, encoding: 'utf8' });
// A pixel of a PNG file, as ImageMagick reads it: "r,g,b".
const pixel = (file, x, y) =>
  execFileSync('convert', [file, '-format', `%[fx:int(255*p{${x},${y}}.r)],%[fx:int(255*p{${x},${y}}.g)],` +
    `%[fx:int(255*p{${x},${y}}.b)]`, 'info:'], { encoding: 'utf8' }).trim();
const devicePixel = (x, y) => { tarvo('screenshot', `${work}/device.png`); return pixel(`${work}/device.png`, x, y); };

let failed = false;
function check(what, ok, detail) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}${ok ? '' : ': ' + detail}`);
  if (!ok) failed = true;
}
async function until(test, ms = 10000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await test();
    if (value || Date.now() > end) return value;
    await new Promise(done => setTimeout(done, 100));
  }
}

const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM, args, headless: true });
try {
  const page = await browser.newPage();
  await page.goto(url);
  const pagePixel = (x, y) => page.evaluate(([x, y]) => {
    const img = document.getElementById('screen');
    const canvas = document.createElement('canvas');
    canvas.width = 240; canvas.height = 320;
    const g = canvas.getContext('2d');
    g.drawImage(img, 0, 0, 240, 320);
    const d = g.getImageData(x, y, 1, 1).data;
    return `${d[0]},${d[1]},${d[2]}`;
  }, [x, y]);
  const shown = await until(() => page.evaluate(() => Number(document.getElementById('screen').dataset.frame || 0) > 0));
  check('the page shows a frame of the device', shown, 'no frame within 10 s');

  // The picture against the device's own screenshot, pixel by pixel (the
  // device's 16-bit colours each widened to 8 bits, by the two sides' own rules),
  // once the page shows the probe window that covers the screen.
  await until(async () => (await pagePixel(120, 160)) === '255,0,0' && (await pagePixel(5, 5)) === '255,0,0');
  await page.locator('#screen').screenshot({ path: `${work}/page.png` });
  tarvo('screenshot', `${work}/device.png`);
  // compare prints the count of differing pixels on its error stream, whatever its verdict.
  const differing = spawnSync('compare', ['-metric', 'AE', '-fuzz', '3%', `${work}/page.png`, `${work}/device.png`,
                                          'null:'], { encoding: 'utf8' }).stderr.trim();
  check('the page\'s picture equals the device screenshot', differing === '0', `${differing} pixels differ`);
  check('the probe is red on both', (await pagePixel(120, 160)) === '255,0,0' && devicePixel(120, 160) === '255,0,0',
        `${await pagePixel(120, 160)} / ${devicePixel(120, 160)}`);

  // A tap in the page reaches the device, and its effect comes back.
  const box = await page.locator('#screen').boundingBox();
  await page.mouse.click(box.x + 120, box.y + 160);
  check('a tap in the page turns the device blue', await until(() => devicePixel(120, 160) === '0,0,255'),
        devicePixel(120, 160));
  check('and the page shows it', await until(async () => (await pagePixel(120, 160)) === '0,0,255'),
        await pagePixel(120, 160));

  // A key typed on the focused picture.
  await page.keyboard.press('a');
  check('a key in the page turns the device green', await until(() => devicePixel(120, 160) === '0,255,0'),
        devicePixel(120, 160));

  // At 2:1 a point of the page is half as far into the device.
  await page.check('input[name=scale][value="2"]');
  const big = await page.locator('#screen').boundingBox();
  check('the 2:1 picture is 480 x 640', Math.round(big.width) === 480 && Math.round(big.height) === 640,
        `${big.width} x ${big.height}`);
  await page.mouse.click(big.x + 230, big.y + 300);
  check('a tap at 2:1 reaches the device', await until(() => devicePixel(115, 150) === '0,0,255'),
        devicePixel(115, 150));

  const log = await until(() => page.evaluate(() => document.getElementById('log').textContent));
  check('the device log shows beside the picture', log.includes('device log line for the page'), log);
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
