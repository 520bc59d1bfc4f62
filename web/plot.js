// The overview of a run that wrote records: the intensities with their esds against 2θ, and
// under them the correlations of each reflection with the next ones as a band of colours, with
// the counts of what marks a bad extraction. For the eye only: the saved files are the tool's.
// The 2θ come from the module's reading of the list (web/reflection_angles.cpp), the record's
// columns, the esd cap and the cutoff from kPageFacts.

'use strict';

const kColumns = kPageFacts.recordColumns;
// What the counts look for: the esd the downstream format caps at, and the correlation from which
// the downstream program's default cutoff (advanced.asc) counts a pair.
const kEsdCap = kPageFacts.esdCap;
const kStrongCorrelation = kPageFacts.correlationCutoff;

function parseRecords(bytes) {
  const text = new TextDecoder('latin1').decode(bytes);
  const records = [];
  const field = (line, [start, width]) => Number(line.slice(start, start + width));
  for (const line of text.split('\r\n')) {
    if (line.length < kColumns.band[0]) continue;
    const correlations = [];
    for (let i = 0; i < kColumns.bandWidth; i += 1) {
      correlations.push(field(line, [kColumns.band[0] + i * kColumns.band[1], kColumns.band[1]]));
    }
    records.push({ intensity: field(line, kColumns.intensity), esd: field(line, kColumns.esd), correlations });
  }
  return records;
}

// Blue for a negative correlation, red for a positive one, white for none.
function correlationRgb(value) {
  const fade = Math.round(255 * (1 - Math.min(1, Math.abs(value) / 100)));
  return value < 0 ? [fade, fade, 255] : [255, fade, fade];
}

// The extremes of a list of any length (a spread into Math.max has a limit on its arguments).
function largest(values) {
  return values.reduce((most, value) => Math.max(most, value), -Infinity);
}
function smallest(values) {
  return values.reduce((least, value) => Math.min(least, value), Infinity);
}

// Draws at the size the canvas is shown at, in the screen's own pixels, so that the labels keep
// their size on a phone's narrow screen.
function drawOverview(canvas, records, angles) {
  const width = Math.max(280, canvas.clientWidth);
  const height = Math.round(Math.min(420, Math.max(300, width * 0.42)));
  const scale = window.devicePixelRatio || 1;
  canvas.width = Math.round(width * scale);
  canvas.height = Math.round(height * scale);
  canvas.style.height = `${height}px`;
  const context = canvas.getContext('2d');
  context.setTransform(scale, 0, 0, scale, 0, 0);
  const margin = { left: width < 500 ? 62 : 70, right: 12, top: 14 };
  const bandRows = kColumns.bandWidth;
  const bandHeight = 84;
  const axisGap = 34;
  const plotBottom = height - bandHeight - axisGap - 12;
  context.clearRect(0, 0, width, height);
  context.font = '12px system-ui, sans-serif';

  const xs = angles || records.map((_, i) => i + 1);
  const xMin = smallest(xs);
  const xMax = largest(xs) === xMin ? xMin + 1 : largest(xs);
  // The scale is that of the intensities, so that the pattern shows whatever the esds: an esd
  // bar that runs off the plot is one larger than the strongest intensities.
  const intensities = records.map((r) => r.intensity).filter(Number.isFinite);
  const yMax = Math.max(1, largest(intensities)) * 1.1;
  const yMin = Math.min(0, smallest(intensities)) * 1.1;
  const x = (value) => margin.left + ((value - xMin) / (xMax - xMin)) * (width - margin.left - margin.right);
  const y = (value) => plotBottom - ((value - yMin) / (yMax - yMin)) * (plotBottom - margin.top);

  // Axes and the zero line.
  context.strokeStyle = '#9aa4ae';
  context.fillStyle = '#5a6470';
  context.beginPath();
  context.moveTo(margin.left, margin.top);
  context.lineTo(margin.left, plotBottom);
  context.lineTo(width - margin.right, plotBottom);
  context.stroke();
  context.strokeStyle = '#d5dbe1';
  context.beginPath();
  context.moveTo(margin.left, y(0));
  context.lineTo(width - margin.right, y(0));
  context.stroke();
  context.textAlign = 'right';
  for (let i = 0; i <= 4; i += 1) {
    const value = yMin + ((yMax - yMin) * i) / 4;
    const label = Math.abs(value) >= 1000 && Math.abs(value) < 1e7 ? value.toFixed(0) : value.toPrecision(3);
    context.fillText(label, margin.left - 6, y(value) + 4);
  }
  context.save();
  context.translate(10, (margin.top + plotBottom) / 2);
  context.rotate(-Math.PI / 2);
  context.textAlign = 'center';
  context.fillText('intensity ± esd', 0, 0);
  context.restore();

  // Each reflection: its esd as a bar, its intensity as a point; red where the esd is at the
  // cap, orange where the intensity is zero. One path for each colour, whatever the number of
  // reflections.
  const colours = ['#1f5f9e', '#d9822b', '#b3261e'];
  const bars = colours.map(() => new Path2D());
  const points = colours.map(() => new Path2D());
  records.forEach((record, i) => {
    const px = x(xs[i]);
    const kind = record.esd >= kEsdCap ? 2 : record.intensity === 0 ? 1 : 0;
    if (Number.isFinite(record.esd) && Number.isFinite(record.intensity)) {
      bars[kind].moveTo(px, y(Math.max(yMin, record.intensity - record.esd)));
      bars[kind].lineTo(px, y(Math.min(yMax, record.intensity + record.esd)));
    }
    const py = Number.isFinite(record.intensity) ? y(record.intensity) : margin.top;
    points[kind].rect(px - 1.5, py - 1.5, 3, 3);
  });
  colours.forEach((colour, kind) => {
    context.strokeStyle = colour;
    context.fillStyle = colour;
    context.stroke(bars[kind]);
    context.fill(points[kind]);
  });

  // The band: a row for each following reflection (the next at the top), the columns at the
  // reflections' 2θ; where several reflections share a pixel, the correlation farthest from zero
  // shows, so that a strong one is never hidden.
  const bandTop = plotBottom + axisGap;
  const rowHeight = (bandHeight * scale) / bandRows;
  const bandLeft = Math.round(margin.left * scale);
  const bandWidth = Math.round((width - margin.right) * scale) - bandLeft;
  const strongest = new Float64Array(bandWidth * bandRows);
  records.forEach((record, i) => {
    const left = Math.floor(x(xs[i]) * scale) - bandLeft;
    const right = i + 1 < records.length ? Math.floor(x(xs[i + 1]) * scale) - bandLeft : left + 1;
    for (let column = Math.max(0, left); column < Math.min(bandWidth, Math.max(right, left + 1)); column += 1) {
      record.correlations.forEach((value, row) => {
        const cell = row * bandWidth + column;
        if (Number.isFinite(value) && Math.abs(value) > Math.abs(strongest[cell])) strongest[cell] = value;
      });
    }
  });
  // Each pixel row of the band is that of its reflection row: made once, copied to the others.
  const band = context.createImageData(bandWidth, Math.round(bandHeight * scale));
  const rowPixels = new Uint8ClampedArray(bandWidth * 4);
  let madeRow = -1;
  for (let py = 0; py < band.height; py += 1) {
    const row = Math.min(bandRows - 1, Math.floor(py / rowHeight));
    if (row !== madeRow) {
      for (let column = 0; column < bandWidth; column += 1) {
        const [red, green, blue] = correlationRgb(strongest[row * bandWidth + column]);
        rowPixels.set([red, green, blue, 255], column * 4);
      }
      madeRow = row;
    }
    band.data.set(rowPixels, py * bandWidth * 4);
  }
  context.putImageData(band, bandLeft, Math.round(bandTop * scale));
  context.strokeStyle = '#9aa4ae';
  context.strokeRect(margin.left, bandTop, width - margin.left - margin.right, bandHeight);

  context.fillStyle = '#5a6470';
  context.textAlign = 'center';
  const ticks = width < 500 ? 3 : 5;
  for (let i = 0; i <= ticks; i += 1) {
    const value = xMin + ((xMax - xMin) * i) / ticks;
    context.fillText(value.toFixed(angles ? 2 : 0), x(value), plotBottom + 16);
  }
  context.fillText(angles ? '2θ (degrees)' : 'reflection', (margin.left + width) / 2, plotBottom + 29);
  context.textAlign = 'right';
  context.fillText('next 1', margin.left - 6, bandTop + bandHeight / bandRows);
  context.fillText(`next ${bandRows}`, margin.left - 6, bandTop + bandHeight);
}

function countsOf(records) {
  let capped = 0;
  let strong = 0;
  let zero = 0;
  for (const record of records) {
    if (record.esd >= kEsdCap) capped += 1;
    if (record.intensity === 0) zero += 1;
    for (const value of record.correlations) if (Math.abs(value) >= kStrongCorrelation) strong += 1;
  }
  return { capped, strong, zero };
}

function showCounts(element, records, counts) {
  const part = (count, text) => `<span class="${count > 0 ? 'bad' : ''}" data-count="${count}">${count.toLocaleString('en')} ${text}</span>`;
  element.innerHTML = [
    `${records.length.toLocaleString('en')} reflections`,
    part(counts.capped, `esds at the cap (${kEsdCap})`),
    part(counts.strong, `strong correlations (|r| ≥ ${kStrongCorrelation} %, with the next ${kColumns.bandWidth})`),
    part(counts.zero, 'intensities at zero'),
  ].join(' · ');
}

// What the plot shows, drawn again when the page changes its width.
let shownOverview = null;
window.addEventListener('resize', () => {
  if (shownOverview) drawOverview(document.getElementById('hkl-plot'), ...shownOverview);
});

// angles: the 2θ of each record, read by the module from the reflection list, or null.
function showOverview(reflectionBytes, angles) {
  const records = parseRecords(reflectionBytes);
  const counts = countsOf(records);
  showCounts(document.getElementById('hkl-counts'), records, counts);
  const usable = angles && angles.length === records.length ? angles : null;
  shownOverview = [records, usable];
  drawOverview(document.getElementById('hkl-plot'), records, usable);
  document.getElementById('hkl-legend').textContent =
    (usable ? '2θ from the reflection list of the TOPAS output. ' : 'The 2θ of the list could not be read: plotted against the reflection number. ') +
    'Points: blue, an esd at the cap red, an intensity at zero orange. ' +
    `Band: the correlation of each reflection with the next ${kColumns.bandWidth},` +
    ' from -100 % (blue) through 0 (white) to +100 % (red).';
}
