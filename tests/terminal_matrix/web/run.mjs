// Drives xterm.js in headless Chromium for the terminal matrix: runs the
// command given through bridge.py, shows its output in the page, and takes
// commands on standard input, one a line, answering each with a line:
//   key NAME    types a key (puppeteer's names: b, Escape, Space)
//   shot PATH   writes a PNG screenshot of the page's top-left 1100x700
// The first line out is "ready CELLWIDTH CELLHEIGHT SCREENWIDTH SCREENHEIGHT":
// the cell rounded, as the terminal reports it, and the text area.
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = dirname(fileURLToPath(import.meta.url));
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--allow-file-access-from-files',
         '--force-device-scale-factor=1', '--window-size=1200,800'],
});
const page = await browser.newPage();
await page.setViewport({ width: 1200, height: 800, deviceScaleFactor: 1 });
let program = null;
await page.exposeFunction('typed', (data) => { if (program) program.stdin.write(data); });
await page.goto('file://' + join(here, 'page.html'));
await page.waitForFunction('window.term !== undefined');
const [cell, screen] = await page.evaluate(() => {
  const { cell, canvas } = window.term._core._renderService.dimensions.css;
  return [[Math.round(cell.width), Math.round(cell.height)],
          [Math.round(canvas.width), Math.round(canvas.height)]];
});

// Output is written in arrival order, each piece after the one before.
let writing = Promise.resolve();
program = spawn('python3', [join(here, 'bridge.py'), ...process.argv.slice(2)],
                { stdio: ['pipe', 'pipe', 'inherit'] });
program.stdout.on('data', (chunk) => {
  const bytes = Array.from(chunk);
  writing = writing.then(() => page.evaluate(
      (b) => new Promise((done) => window.term.write(new Uint8Array(b), done)), bytes));
});
program.on('exit', () => { program = null; });

process.stdout.write(`ready ${cell[0]} ${cell[1]} ${screen[0]} ${screen[1]}\n`);
for await (const line of createInterface({ input: process.stdin })) {
  const [command, argument] = [line.slice(0, line.indexOf(' ')), line.slice(line.indexOf(' ') + 1)];
  try {
    if (command === 'key') {
      await page.keyboard.press(argument);
    } else if (command === 'shot') {
      await writing;
      await page.screenshot({ path: argument, clip: { x: 0, y: 0, width: 1100, height: 700 } });
    }
    process.stdout.write('ok\n');
  } catch (error) {
    process.stdout.write(`error ${String(error).replace(/\n/g, ' ')}\n`);
  }
}
await browser.close();
