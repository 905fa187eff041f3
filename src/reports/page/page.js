// The ranking of the page of --page as a table that is drawn from its data a
// page of rows at a time: sorted by any column, searched by code or name and
// filtered by status. The rows come once, as JSON in the element
// #page-data: {"later": [...], "dropped": [...]}. A later-list row is
//   [earlierRank, code, name, price, earlierPrice, change, priceDirection?]
// with earlierRank 0 and only the first four fields for a new share, change
// null where none can be computed, and priceDirection (1 up, -1 down) only
// where the two price texts alone do not tell it. A dropped row is
//   [earlierRank, code, name, earlierPrice].
// A number is a JSON number where it gives back its text, otherwise its text
// as a string ("nan", "-infinity", "-0.00", or one of more than 15 digits).
// A series of dates adds "dates", every date in order, and ends each row with
// its points on the dates between: [rank, price, rank, price, ...], rank 0
// and price null where that date's list lacks the row's code.
'use strict';
(() => {
  // The parts written after the rows go before them in the document too,
  // so that the reading order is the order in sight.
  const rankingPart = document.getElementById('ranking-part');
  if (rankingPart) {
    for (const id of ['summary', 'pictures', 'movers']) {
      const part = document.getElementById(id);
      if (part) rankingPart.before(part);
    }
  }
  const dataElement = document.getElementById('page-data');
  const view = document.getElementById('view');
  if (!dataElement || !view) return;
  // The data is read a few thousand rows at a time, each row on a line of
  // its own: the rows' arrays of one part can go before the next is read,
  // where those of a million rows read at once would all wait for the
  // collector together.
  let text = dataElement.textContent;
  // Without the element its copy of the text can go, and `text` goes once
  // the rows are read.
  dataElement.remove();
  const laterAt = text.indexOf('"later":[') + '"later":['.length;
  const droppedAt = text.lastIndexOf('],"dropped":[');
  const head = JSON.parse(text.slice(0, laterAt - '"later":['.length).replace(/,$/, '') + '}');
  // The rows between `from` and `to`: rows on lines of their own, split by
  // commas. A line break starts a row only there, as the texts of codes and
  // names hold theirs escaped.
  const rowStarts = (from, to) => {
    let count = 0;
    for (let at = text.indexOf('\n[', from); at !== -1 && at < to; at = text.indexOf('\n[', at + 2)) ++count;
    return count;
  };
  const readRows = (from, to, take) => {
    const part = 4096;
    let index = 0;
    for (let at = from; at < to;) {
      let end = at;
      for (let k = 0; k <= part && end < to; ++k) {
        const next = text.indexOf('\n[', end + 1);
        end = next === -1 || next >= to ? to : next;
      }
      // A part that ends before the last row ends at the comma behind its
      // last row.
      const stop = end < to ? text.lastIndexOf(',', end) : to;
      for (const row of JSON.parse('[' + text.slice(at, stop) + ']')) take(row, index++);
      at = end;
    }
  };
  const laterCount = rowStarts(laterAt, droppedAt);
  const droppedFrom = droppedAt + '],"dropped":['.length;
  const droppedTo = text.lastIndexOf(']}');
  const total = laterCount + rowStarts(droppedFrom, droppedTo);
  const dates = head.dates || null;
  const middle = dates ? dates.length - 2 : 0;
  const pageSize = 100;
  const printLimit = 1000;

  const table = document.getElementById('ranking');
  const body = table.tBodies[0];
  const heads = [...table.tHead.rows[0].cells];
  const search = document.getElementById('search');
  const statusFilter = document.getElementById('status');
  const count = document.getElementById('count');
  const printNote = document.getElementById('print-note');
  const pager = {
    first: document.getElementById('first-page'),
    previous: document.getElementById('previous-page'),
    next: document.getElementById('next-page'),
    last: document.getElementById('last-page'),
  };

  const numberOf = value => {
    if (typeof value === 'number' || value === null) return value;
    if (value.endsWith('nan')) return NaN;
    if (value.endsWith('infinity')) return value.startsWith('-') ? -Infinity : Infinity;
    return Number(value);
  };

  // The rows as columns, row i the later-list rows in rank order and then
  // the dropped ones: a typed array per number, so that the rows' arrays and
  // their boxed numbers can go once they are read. A number that came as a
  // string keeps its text for the cell; a change that none could be
  // computed for is marked.
  const earlierRanks = new Uint32Array(total);
  const codes = new Array(total);
  const names = new Array(total);
  const [priceNow, priceThen, changes] = [0, 1, 2].map(() => new Float64Array(total));
  const numberTexts = new Map();
  const noChange = new Uint8Array(total);
  const directions = new Int8Array(total);
  // The points of every row on the dates between, row by row.
  const pathRanks = new Uint32Array(total * middle);
  const pathPrices = new Float64Array(total * middle);
  // Takes the points off the end of a row; returns the row's other fields.
  const takePath = (row, i) => {
    if (middle === 0) return row.length;
    const path = row[row.length - 1];
    for (let d = 0; d < middle; ++d) {
      pathRanks[i * middle + d] = path[2 * d];
      pathPrices[i * middle + d] = path[2 * d] === 0 ? NaN : numberOf(path[2 * d + 1]);
    }
    return row.length - 1;
  };
  const setNumber = (numbers, field, i, value) => {
    if (typeof value === 'number') {
      numbers[i] = value;
      return;
    }
    numbers[i] = numberOf(value);
    if (value !== null) numberTexts.set(i * 3 + field, value);
  };
  readRows(laterAt, droppedAt, (row, i) => {
    const fields = takePath(row, i);
    earlierRanks[i] = row[0];
    codes[i] = row[1];
    names[i] = row[2];
    setNumber(priceNow, 0, i, row[3]);
    if (fields <= 4) return;
    setNumber(priceThen, 1, i, row[4]);
    if (row[5] === null) noChange[i] = 1;
    else setNumber(changes, 2, i, row[5]);
    if (fields > 6) directions[i] = row[6];
  });
  readRows(droppedFrom, droppedTo, (row, k) => {
    const i = laterCount + k;
    takePath(row, i);
    earlierRanks[i] = row[0];
    codes[i] = row[1];
    names[i] = row[2];
    setNumber(priceThen, 1, i, row[3]);
  });
  text = null;

  // Prices have three decimals, the third dropped when it is 0; changes two.
  const priceText = (numbers, field, i) => {
    const text = numberTexts.get(i * 3 + field);
    if (text !== undefined) return text;
    const fixed = numbers[i].toFixed(3);
    return fixed.endsWith('0') ? fixed.slice(0, -1) : fixed;
  };
  const changeText = i => numberTexts.get(i * 3 + 2) ?? changes[i].toFixed(2);

  // Status: 0 rose, 1 fell, 2 unchanged rank, 3 new, 4 dropped.
  const statusNames = ['rose', 'fell', 'unchanged', 'new', 'dropped'];
  const statusOf = i => {
    if (i >= laterCount) return 4;
    const earlierRank = earlierRanks[i];
    if (earlierRank === 0) return 3;
    return earlierRank > i + 1 ? 0 : earlierRank < i + 1 ? 1 : 2;
  };
  const status = new Uint8Array(total);
  for (let i = 0; i < total; ++i) status[i] = statusOf(i);

  // The direction of a matched row's price: "u", "d", "e" or "n" (a NaN).
  const priceDirection = i => {
    if (directions[i] !== 0) return directions[i] > 0 ? 'u' : 'd';
    const now = priceNow[i];
    const then = priceThen[i];
    return now > then ? 'u' : now < then ? 'd' : now === then ? 'e' : 'n';
  };

  // The value of every column of row i; null for an empty cell.
  const columns = [
    i => (i < laterCount ? i + 1 : null),
    i => (status[i] === 3 ? null : earlierRanks[i]),
    i => (status[i] >= 3 ? null : earlierRanks[i] - (i + 1)),
    i => names[i],
    i => codes[i],
    i => (i < laterCount ? priceNow[i] : null),
    i => (status[i] === 3 ? null : priceThen[i]),
    i => (status[i] >= 3 || noChange[i] ? null : changes[i]),
  ];
  const textColumn = column => column === 3 || column === 4;

  // A row's rank and price on date d of a series (rank 0 where that date's
  // list lacks its code): on the first and the last date its own.
  const pointOf = (i, d) => {
    if (d === 0) return status[i] === 3 ? [0, NaN] : [earlierRanks[i], priceThen[i]];
    if (d === middle + 1) return i < laterCount ? [i + 1, priceNow[i]] : [0, NaN];
    return [pathRanks[i * middle + d - 1], pathPrices[i * middle + d - 1]];
  };
  // For each pair of neighbouring dates, two more columns to order by: the
  // price change in percent and the places the rank rose, from the one date
  // to the next (empty where a list lacks the code or a price is 0 or no
  // number).
  const orderColumns = [];
  for (let d = 0; d <= middle && dates; ++d) {
    orderColumns.push({
      label: `price change ${dates[d]} to ${dates[d + 1]}`,
      value: i => {
        const [rankThen, then] = pointOf(i, d);
        const [rankNow, now] = pointOf(i, d + 1);
        const change = rankThen === 0 || rankNow === 0 || then === 0 ? NaN : ((now - then) / Math.abs(then)) * 100;
        return Number.isFinite(change) ? change : null;
      },
      text: value => `${value > 0 ? '+' : ''}${value.toFixed(2)}%`,
    });
    orderColumns.push({
      label: `rank move ${dates[d]} to ${dates[d + 1]}`,
      value: i => {
        const [rankThen] = pointOf(i, d);
        const [rankNow] = pointOf(i, d + 1);
        return rankThen === 0 || rankNow === 0 ? null : rankThen - rankNow;
      },
      text: value => `${value > 0 ? '+' : ''}${value} place${Math.abs(value) === 1 ? '' : 's'}`,
    });
  }
  for (const order of orderColumns) columns.push(order.value);

  // Text is compared without case and accents, code unit by code unit.
  const fold = text =>
    /[^\x20-\x7e]/.test(text) ? text.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase() : text.toLowerCase();

  // Sort keys, made once for a column when it is first sorted by: the
  // group of every row (0 a value, 1 NaN, 2 empty) and its key, a double
  // for a number column and, for a text column, the place of its folded
  // text among the different folded texts (equal texts, equal places).
  const keys = [];
  const textPlaces = column => {
    // The different texts as they stand first (rows often share a name),
    // so that each is folded once.
    const ids = new Map();
    const texts = [];
    const place = new Uint32Array(total);
    for (let i = 0; i < total; ++i) {
      const text = columns[column](i);
      let id = ids.get(text);
      if (id === undefined) {
        id = texts.length;
        ids.set(text, id);
        texts.push(text);
      }
      place[i] = id;
    }
    const folded = texts.map(fold);
    const byText = Uint32Array.from(folded.keys()).sort((a, b) =>
      folded[a] < folded[b] ? -1 : folded[a] > folded[b] ? 1 : 0);
    const placeOfId = new Uint32Array(texts.length);
    for (let k = 1; k < byText.length; ++k) {
      placeOfId[byText[k]] = placeOfId[byText[k - 1]] + (folded[byText[k]] === folded[byText[k - 1]] ? 0 : 1);
    }
    for (let i = 0; i < total; ++i) place[i] = placeOfId[place[i]];
    return place;
  };
  const keysOf = column => {
    if (keys[column]) return keys[column];
    const group = new Uint8Array(total);
    let value;
    if (textColumn(column)) {
      value = textPlaces(column);
      for (let i = 0; i < total; ++i) if (columns[column](i) === '') group[i] = 2;
    } else {
      value = new Float64Array(total);
      for (let i = 0; i < total; ++i) {
        const number = columns[column](i);
        if (number === null) group[i] = 2;
        else if (Number.isNaN(number)) group[i] = 1;
        // -0 + 0 is 0: the two zeros are equal keys.
        else value[i] = number + 0;
      }
    }
    keys[column] = {value, group};
    return keys[column];
  };

  // The rows `rows` (in rank order) ordered by their keys: a stable radix
  // sort in passes of 16 bits over 32-bit words, the low word first and
  // then the high one (`high` null for keys of one word). Stable, so equal
  // keys keep the rank order.
  const radixOrder = (low, high, rows) => {
    const n = rows.length;
    let order = new Uint32Array(n);
    for (let k = 0; k < n; ++k) order[k] = k;
    let next = new Uint32Array(n);
    const counts = new Uint32Array(65537);
    for (let pass = 0; pass < (high ? 4 : 2); ++pass) {
      const key = pass < 2 ? low : high;
      const shift = pass % 2 === 0 ? 0 : 16;
      counts.fill(0);
      for (let k = 0; k < n; ++k) ++counts[((key[order[k]] >>> shift) & 0xffff) + 1];
      // A pass whose digits are all equal changes nothing.
      if (counts.some(c => c === n)) continue;
      for (let d = 1; d < 65537; ++d) counts[d] += counts[d - 1];
      for (let k = 0; k < n; ++k) next[counts[(key[order[k]] >>> shift) & 0xffff]++] = order[k];
      [order, next] = [next, order];
    }
    for (let k = 0; k < n; ++k) order[k] = rows[order[k]];
    return order;
  };

  // The keys of `rows` as words whose order as unsigned integers is that of
  // the keys, or its reverse: the bits of each double turned so, or the
  // place of its text.
  const numberWords = (value, rows, descending) => {
    const n = rows.length;
    const words = new Uint32Array(value.buffer);
    const low = new Uint32Array(n);
    const high = new Uint32Array(n);
    for (let k = 0; k < n; ++k) {
      let lo = words[2 * rows[k]];
      let hi = words[2 * rows[k] + 1];
      if (hi & 0x80000000) {
        hi = ~hi;
        lo = ~lo;
      } else {
        hi ^= 0x80000000;
      }
      if (descending) {
        hi = ~hi;
        lo = ~lo;
      }
      low[k] = lo;
      high[k] = hi;
    }
    return [low, high];
  };
  const placeWords = (places, rows, descending) => {
    const low = new Uint32Array(rows.length);
    for (let k = 0; k < rows.length; ++k) low[k] = descending ? ~places[rows[k]] : places[rows[k]];
    return [low, null];
  };

  // Every row index in the order of `column`; equal keys keep the rank
  // order, NaN and empty cells come last whichever the direction.
  const sortedBy = (column, descending) => {
    const {value, group} = keysOf(column);
    const inGroup = [0, 0, 0];
    for (let i = 0; i < total; ++i) ++inGroup[group[i]];
    const order = new Uint32Array(total);
    const valued = order.subarray(0, inGroup[0]);
    const at = [0, inGroup[0], inGroup[0] + inGroup[1]];
    for (let i = 0; i < total; ++i) order[at[group[i]]++] = i;
    const [low, high] = (textColumn(column) ? placeWords : numberWords)(value, valued, descending);
    valued.set(radixOrder(low, high, valued));
    return order;
  };

  let sorted = new Uint32Array(total);
  for (let i = 0; i < total; ++i) sorted[i] = i;
  let shown = sorted;
  let start = 0;

  // The search looks through texts of the rows' folded names and codes,
  // each name or code followed by \u0001, which no name or code holds (the
  // tool writes control characters as U+FFFD), so that no match runs from
  // one row into the next. A text holds a part of searchPart rows, folded
  // whole, which folds each row's name or code as fold() folds it alone
  // (the separators stay as they are). The parts are made while the page
  // is idle after it has been drawn, and any still missing when a search
  // needs them then.
  const searchPart = 65536;
  const haystacks = [];
  const haystackOf = (column, first) => {
    const end = Math.min(total, first + searchPart);
    const texts = new Array(end - first);
    for (let i = first; i < end; ++i) texts[i - first] = columns[column](i);
    const joined = texts.join('\u0001') + '\u0001';
    const text = /[^\x00-\x7e]/.test(joined)
      ? joined.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase()
      : joined.toLowerCase();
    const starts = new Uint32Array(end - first + 1);
    for (let i = 0, at = 0; i < end - first; ++i) starts[i + 1] = at = text.indexOf('\u0001', at) + 1;
    return {first, text, starts};
  };
  // Makes the next missing part; false when there is none.
  const makeHaystack = () => {
    const part = haystacks.length;
    if (part >= 2 * Math.ceil(total / searchPart)) return false;
    haystacks.push(haystackOf(part % 2 === 0 ? 3 : 4, Math.floor(part / 2) * searchPart));
    return true;
  };
  const whenIdle = window.requestIdleCallback || (work => setTimeout(() => work({timeRemaining: () => 10})));
  const makeHaystacksWhenIdle = deadline => {
    while (deadline.timeRemaining() > 8) if (!makeHaystack()) return;
    whenIdle(makeHaystacksWhenIdle);
  };
  const hits = new Uint8Array(total);
  const findRows = query => {
    while (makeHaystack());
    hits.fill(0);
    if (query.includes('\u0001')) return;
    for (const {first, text, starts} of haystacks) {
      let row = 0;
      for (let at = text.indexOf(query); at !== -1; at = text.indexOf(query, starts[row + 1])) {
        while (starts[row + 1] <= at) ++row;
        hits[first + row] = 1;
      }
    }
  };

  // Filters by the search box and the status.
  let found = null;
  const filter = () => {
    const query = fold(search.value.trim());
    const wanted = statusNames.indexOf(statusFilter.value);
    start = 0;
    if (query === '' && wanted < 0) {
      shown = sorted;
      return;
    }
    if (query !== '') findRows(query);
    if (!found) found = new Uint32Array(total);
    let n = 0;
    for (let k = 0; k < total; ++k) {
      const i = sorted[k];
      if ((wanted < 0 || status[i] === wanted) && (query === '' || hits[i])) found[n++] = i;
    }
    shown = found.subarray(0, n);
  };

  const grouped = n => String(n).replace(/\B(?=(\d{3})+(?!\d))/g, '\u00a0');

  const cell = (tr, text) => {
    const td = document.createElement('td');
    td.textContent = text;
    tr.appendChild(td);
  };

  // A row's path over the dates as a small picture of its price, each
  // date's point where its list has the code, with the prices in words.
  // The picture is cloned from one that the page's parser made, so that it
  // is SVG without the script naming SVG's namespace.
  const sparkTemplate = document.createElement('template');
  sparkTemplate.innerHTML = '<svg class="spark" viewBox="-2 0 84 20" role="img"><path/></svg>';
  let chosen = null;
  const pathCell = (tr, i) => {
    const td = document.createElement('td');
    td.className = 'path';
    const points = [];
    for (let d = 0; d <= middle + 1; ++d) points.push(pointOf(i, d));
    const prices = points.filter(([rank, price]) => rank !== 0 && Number.isFinite(price)).map(([, price]) => price);
    const low = Math.min(...prices);
    const high = Math.max(...prices);
    const width = 80;
    const height = 20;
    let line = '';
    let gap = true;
    points.forEach(([rank, price], d) => {
      if (rank === 0 || !Number.isFinite(price)) {
        gap = true;
        return;
      }
      const x = middle + 1 === 0 ? 0 : (d * width) / (middle + 1);
      const y = high === low ? height / 2 : height - 2 - ((price - low) * (height - 4)) / (high - low);
      // Each piece begins with a dot (a line of no length, drawn with round
      // caps), so that a point between two gaps shows too.
      line += `${gap ? 'M' : 'L'}${x.toFixed(1)} ${y.toFixed(1)}${gap ? 'h0' : ''}`;
      gap = false;
    });
    const svg = sparkTemplate.content.firstChild.cloneNode(true);
    svg.setAttribute(
      'aria-label',
      'Price ' +
        points
          .map(([rank, price], d) => `${rank === 0 ? 'none' : Number.isFinite(price) ? price : 'not a number'} on ${dates[d]}`)
          .join(', '),
    );
    svg.firstChild.setAttribute('d', line);
    td.appendChild(svg);
    if (chosen) {
      const value = chosen.value(i);
      td.appendChild(document.createTextNode(value === null ? ' \u2013' : ` ${chosen.text(value)}`));
    }
    tr.appendChild(td);
  };

  const makeRow = i => {
    const tr = makeRowCells(i);
    if (dates) pathCell(tr, i);
    return tr;
  };
  const makeRowCells = i => {
    const tr = document.createElement('tr');
    const state = status[i];
    if (state === 4) {
      tr.className = 'x';
      cell(tr, '\u2013');
      cell(tr, String(earlierRanks[i]));
      cell(tr, 'dropped');
      cell(tr, names[i]);
      cell(tr, codes[i]);
      cell(tr, '\u2013');
      cell(tr, priceText(priceThen, 1, i));
      cell(tr, '\u2013');
      return tr;
    }
    if (state === 3) {
      tr.className = 'n';
      cell(tr, String(i + 1));
      cell(tr, '\u2013');
      cell(tr, 'new');
      cell(tr, names[i]);
      cell(tr, codes[i]);
      cell(tr, priceText(priceNow, 0, i));
      cell(tr, '\u2013');
      cell(tr, '\u2013');
      return tr;
    }
    const direction = priceDirection(i);
    tr.className = 'ude'[state] + direction;
    const places = Math.abs(earlierRanks[i] - (i + 1));
    cell(tr, String(i + 1));
    cell(tr, String(earlierRanks[i]));
    cell(tr, (state === 0 ? '+' : state === 1 ? '-' : '') + places);
    cell(tr, names[i]);
    cell(tr, codes[i]);
    cell(tr, priceText(priceNow, 0, i));
    cell(tr, priceText(priceThen, 1, i));
    if (noChange[i]) {
      cell(tr, '\u2013');
    } else {
      const text = changeText(i);
      cell(tr, (direction === 'u' && !text.startsWith('-') ? '+' : '') + text + '%');
    }
    return tr;
  };

  // Draws `size` rows of the current order from `start` on.
  const draw = size => {
    const end = Math.min(shown.length, start + size);
    const rows = document.createDocumentFragment();
    for (let k = start; k < end; ++k) rows.appendChild(makeRow(shown[k]));
    body.replaceChildren(rows);
    const filtered = shown !== sorted;
    if (shown.length === 0) {
      count.textContent = `No row matches, ${grouped(total)} in all`;
    } else {
      count.textContent =
        `${grouped(start + 1)}\u2013${grouped(end)} of ${grouped(shown.length)}` +
        (filtered ? ` matching, ${grouped(total)} in all` : '');
    }
    pager.first.disabled = pager.previous.disabled = start === 0;
    pager.next.disabled = pager.last.disabled = start + pageSize >= shown.length;
    const more = shown.length - end;
    printNote.textContent = more > 0 ? `${grouped(more)} more rows of this view are not printed.` : '';
    return end;
  };

  // A series gets a column for the path of each row over the dates, and a
  // choice of the neighbouring dates whose changes order the rows.
  const orderChoice = document.createElement('select');
  if (dates) {
    const th = document.createElement('th');
    th.scope = 'col';
    th.textContent = `Path, ${dates[0]} to ${dates[dates.length - 1]}`;
    table.tHead.rows[0].appendChild(th);
    const label = document.createElement('label');
    label.append('Order by ');
    orderChoice.id = 'order';
    orderChoice.add(new Option('the column chosen', ''));
    orderColumns.forEach((order, k) => orderChoice.add(new Option(order.label, String(k))));
    label.appendChild(orderChoice);
    statusFilter.closest('label').after(' ', label);
    orderChoice.addEventListener('change', () => {
      const k = orderChoice.value;
      chosen = k === '' ? null : orderColumns[Number(k)];
      if (chosen) {
        // The largest first: the greatest gain, or the furthest rise.
        sorted = sortedBy(8 + Number(k), true);
        heads.forEach(other => other.removeAttribute('aria-sort'));
      } else {
        sorted = sortedBy(0, false);
        heads.forEach(other => other.removeAttribute('aria-sort'));
        heads[0].setAttribute('aria-sort', 'ascending');
      }
      filter();
      draw(pageSize);
    });
  }

  heads.forEach((head, column) => {
    head.querySelector('button').addEventListener('click', () => {
      const descending = head.getAttribute('aria-sort') === 'ascending';
      sorted = sortedBy(column, descending);
      if (chosen) {
        chosen = null;
        orderChoice.value = '';
      }
      heads.forEach(other => other.removeAttribute('aria-sort'));
      head.setAttribute('aria-sort', descending ? 'descending' : 'ascending');
      // The rows found so far are in the old order: filter the new one.
      filter();
      draw(pageSize);
    });
  });
  search.addEventListener('input', () => {
    filter();
    draw(pageSize);
  });
  statusFilter.addEventListener('change', () => {
    filter();
    draw(pageSize);
  });
  const turn = to => () => {
    start = Math.max(0, Math.min(to(), Math.floor((shown.length - 1) / pageSize) * pageSize));
    draw(pageSize);
  };
  pager.first.addEventListener('click', turn(() => 0));
  pager.previous.addEventListener('click', turn(() => start - pageSize));
  pager.next.addEventListener('click', turn(() => start + pageSize));
  pager.last.addEventListener('click', turn(() => shown.length));
  document.getElementById('all-columns').addEventListener('change', event => {
    view.classList.toggle('all-columns', event.target.checked);
  });
  // A print shows the rows of the current view from the page in sight on,
  // up to printLimit of them.
  window.addEventListener('beforeprint', () => draw(printLimit));
  window.addEventListener('afterprint', () => draw(pageSize));

  view.hidden = false;
  draw(pageSize);
  whenIdle(makeHaystacksWhenIdle);
})();
