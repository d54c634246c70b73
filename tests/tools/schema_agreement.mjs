// Whether the manifest schema that `mvd schema` prints accepts exactly the manifests that `mvd check`
// accepts. Run by tools_tests: node schema_agreement.mjs MVD SCHEMA DIR, where DIR holds generated
// manifests (*.json). Each manifest, and each of a table of changes to it, is checked both ways:
// by ajv with the schema, and by one `mvd check` over all of them, each packed by hand into a
// document. Prints every disagreement and exits 1 when there is one.
import { spawnSync } from 'node:child_process';
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';

// ajv is installed with the window tests' packages (npm ci --prefix tests/system).
const require = createRequire(new URL('../system/package.json', import.meta.url));
const Ajv2020 = require('ajv/dist/2020').default;

const [mvd, schemaFile, dir] = process.argv.slice(2);
const validate = new Ajv2020({ strict: true, strictTypes: false }).compile(
  JSON.parse(readFileSync(schemaFile, 'utf8')));

const section = (depth) =>
  depth === 0 ? { type: 'markdown', md: 'dip' } : { type: 'section', blocks: [section(depth - 1)] };
const firstOfType = (m, type) => m.blocks.find((b) => b.type === type);

// Changes to a manifest, for the rules the schema can say: each keeps or breaks the manifest, and
// the two checks must agree either way.
const CHANGES = {
  'schema wrong': (m) => { m.schema = 'movra/mvd/0.9'; },
  'schema missing': (m) => { delete m.schema; },
  'lang of one letter': (m) => { m.lang = 't'; },
  'lang of one character above U+FFFF': (m) => { m.lang = '😀'; },
  'lang of one unpaired surrogate': (m) => { m.lang = '\ud800'; },
  'lang a number': (m) => { m.lang = 12; },
  'mode capitalised': (m) => { m.mode = 'Sealed'; },
  'mode linked': (m) => { m.mode = 'linked'; },
  'mode missing': (m) => { delete m.mode; },
  'title of white space': (m) => { m.title = ' \t\u3000\ufeff\u2028\u00a0'; },
  'title of a zero width space': (m) => { m.title = '\u200b'; },
  'title of a next line': (m) => { m.title = '\u0085'; },
  'title of an unpaired surrogate': (m) => { m.title = '\udfff'; },
  'title a list': (m) => { m.title = ['a']; },
  'subtitle a number': (m) => { m.subtitle = 5; },
  'subtitle zero': (m) => { m.subtitle = 0; },
  'subtitle false': (m) => { m.subtitle = false; },
  'subtitle empty': (m) => { m.subtitle = ''; },
  'subtitle an object': (m) => { m.subtitle = {}; },
  'blocks an object': (m) => { m.blocks = {}; },
  'blocks empty': (m) => { m.blocks = []; },
  'a block null': (m) => { m.blocks.push(null); },
  'a block a text': (m) => { m.blocks.push('metin'); },
  'a block without type': (m) => { m.blocks.push({ md: 'x' }); },
  'a block of a blank type': (m) => { m.blocks.push({ type: ' \u00a0' }); },
  'a block of an unknown type': (m) => { m.blocks.push({ type: 'grafik', md: 1 }); },
  'a column a number': (m) => { m.blocks.push({ type: 'table', columns: ['A', 2] }); },
  'columns not a list': (m) => { m.blocks.push({ type: 'table', columns: 2, rows: 'x' }); },
  'a row a text': (m) => { m.blocks.push({ type: 'table', rows: [[1], 'abc'] }); },
  'a cell anything': (m) => { m.blocks.push({ type: 'table', rows: [[null, {}, [1, 2]]] }); },
  'a KPI item null': (m) => { m.blocks.push({ type: 'kpis', items: [{ value: 1 }, null] }); },
  'KPI items odd': (m) => { m.blocks.push({ type: 'kpis', items: [1, 'a', []] }); },
  'a nested block null': (m) => { m.blocks.push({ type: 'section', blocks: [{ type: 'section', blocks: [null] }] }); },
  'nested blocks odd': (m) => { m.blocks.push({ type: 'section', blocks: [5, 's', [], {}, { type: 7 }] }); },
  'sections 200 deep': (m) => { m.blocks.push(section(200)); },
  'an existing table broken': (m) => { const t = firstOfType(m, 'table'); if (t) t.columns = [null]; },
  'an existing section broken': (m) => { const s = firstOfType(m, 'section'); if (s) s.blocks = [null]; },
};

// The rules the schema cannot say, each with a manifest that only `mvd check` refuses. (The parser's
// own bound, JSON nested more than 262144 levels, is one more; no JavaScript value that deep can be
// made to show it.)
const UNEXPRESSED = {
  'Bölümler en fazla 1000 düzey iç içe olabilir.': (m) => { m.blocks = [section(1001)]; },
};

const manifests = readdirSync(dir).filter((f) => f.endsWith('.json')).sort()
  .map((f) => ({ name: f, value: JSON.parse(readFileSync(join(dir, f), 'utf8')) }));
const cases = [];
const changeNames = Object.keys(CHANGES);
manifests.forEach(({ name, value }, index) => {
  cases.push({ name, value });
  // Every change, on every tenth manifest for each, so that all manifests meet some change.
  changeNames.forEach((change, k) => {
    if ((index + k) % 10 !== 0) return;
    const changed = structuredClone(value);
    CHANGES[change](changed);
    cases.push({ name: `${name}: ${change}`, value: changed });
  });
});
const unexpressed = Object.entries(UNEXPRESSED).map(([rule, change]) => {
  const changed = structuredClone(manifests[0].value);
  change(changed);
  return { name: rule, value: changed };
});

const documents = join(dir, 'documents');
mkdirSync(documents, { recursive: true });
const all = [...cases, ...unexpressed];
all.forEach((c, k) => {
  c.file = join(documents, `${k}.mvd`);
  const json = JSON.stringify(c.value).replaceAll('<', '\\u003c');
  writeFileSync(c.file, `<script type="application/json" id="mvd-content">${json}</script>`);
});
const check = spawnSync(mvd, ['check', '--format=json', ...all.map((c) => c.file)],
  { encoding: 'utf8', maxBuffer: 1 << 30 });
if (check.status !== 0 && check.status !== 1) throw new Error(`mvd check: ${check.stderr}`);
const refused = new Set(JSON.parse(check.stdout).findings
  .filter((f) => f.severity === 'error').map((f) => f.file));

const disagreements = [];
for (const c of cases) {
  const byCheck = !refused.has(c.file);
  const bySchema = validate(c.value);
  if (byCheck !== bySchema) {
    disagreements.push(`${c.name}: mvd check ${byCheck ? 'accepts' : 'refuses'}, ` +
      `the schema ${bySchema ? 'accepts' : 'refuses'} ${JSON.stringify(validate.errors)}`);
  }
}
// A listed rule is one the schema cannot say: the schema accepts what mvd check refuses.
for (const c of unexpressed) {
  if (!validate(c.value) || !refused.has(c.file)) {
    disagreements.push(`${c.name}: listed as beyond the schema, but the two agree`);
  }
}
const refusedCases = cases.filter((c) => refused.has(c.file)).length;
console.log(`${cases.length} manifests, ${refusedCases} refused; ` +
  `beyond the schema: ${Object.keys(UNEXPRESSED).join(' ')}`);
for (const d of disagreements) console.log(d);
process.exit(disagreements.length === 0 ? 0 : 1);
