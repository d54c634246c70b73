document.querySelector("iframe.{{frame}}")
  ?.contentDocument?.documentElement?.removeAttribute("{{keyboard}}");
