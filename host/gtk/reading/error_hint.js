// The error line says in its tooltip what may mend the error (`hint`).
const line = document.querySelector(".{{error}}");
if (line) line.title = hint;
