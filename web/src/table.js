// A table that shows any number of rows at the speed of a few: only the rows
// in view are in the document, at their place in a tall scrolling box.
const ROW_HEIGHT = 22;

export class VirtualTable {
  constructor(container) {
    this.container = container;
    this.header = [];
    this.rows = { length: 0, row: () => [] };
    container.classList.add('virtual-table');
    container.innerHTML = '<div class="vt-head"></div><div class="vt-body" tabindex="0"><div class="vt-space"></div><div class="vt-rows"></div></div>';
    this.head = container.querySelector('.vt-head');
    this.body = container.querySelector('.vt-body');
    this.space = container.querySelector('.vt-space');
    this.view = container.querySelector('.vt-rows');
    this.body.addEventListener('scroll', () => this.render());
    new ResizeObserver(() => this.render()).observe(this.body);
  }

  // rows: { length, row(i) → fields }.
  show(header, rows) {
    this.header = header;
    this.rows = rows;
    this.head.innerHTML = `<table><tr>${header.map((h) => `<th>${escape(h)}</th>`).join('')}</tr></table>`;
    this.space.style.height = `${rows.length * ROW_HEIGHT}px`;
    this.body.scrollTop = 0;
    this.render();
  }

  render() {
    const first = Math.floor(this.body.scrollTop / ROW_HEIGHT);
    // A box not laid out yet (its panel hidden) shows a screenful anyway.
    const count = Math.max(Math.ceil(this.body.clientHeight / ROW_HEIGHT) + 2, 40);
    const shown = [];
    for (let i = first; i < Math.min(first + count, this.rows.length); ++i) shown.push(this.rows.row(i));
    this.view.style.transform = `translateY(${first * ROW_HEIGHT}px)`;
    this.view.innerHTML = `<table>${shown.map((r, i) => `<tr data-row="${first + i}">${r.map((c) => `<td>${escape(c)}</td>`).join('')}</tr>`).join('')}</table>`;
    // Columns as wide in the head as in the rows shown.
    const cells = this.view.querySelector('tr');
    if (cells) {
      const widths = [...cells.children].map((td) => td.getBoundingClientRect().width);
      this.head.querySelectorAll('th').forEach((th, i) => { th.style.minWidth = th.style.maxWidth = `${widths[i]}px`; });
    }
  }
}

function escape(text) {
  return String(text).replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' }[c]));
}
