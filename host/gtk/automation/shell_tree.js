// Test build only: sends the shell page's tree inside "root" at the page's first drawing and after
// each change to it.
(() => {
  const describe = (element) => ({
    tag: element.tagName.toLowerCase(),
    attributes: Object.fromEntries([...element.attributes].map((a) => [a.name, a.value])),
    ...(element.children.length === 0 ? { text: element.textContent } : {}),
    children: [...element.children].map(describe),
  });
  const send = () => {
    const tree = [...document.getElementById("root").children].map(describe);
    window.webkit.messageHandlers.tavrokAutomationShell.postMessage(JSON.stringify(tree));
  };
  document.addEventListener("DOMContentLoaded", () => {
    const options = { childList: true, subtree: true, attributes: true, characterData: true };
    new MutationObserver(send).observe(document.getElementById("root"), options);
    send();
  });
})();
