// A static file server for the browser build on 127.0.0.1, on a free port it prints first.
//   node serve.js FOLDER
import { createServer } from 'node:http';
import { requestPath, serveFile } from './static_files.js';

const root = process.argv[2];

createServer((request, response) => serveFile(root, requestPath(request), response, request.headers['accept-encoding'])).listen(0, '127.0.0.1', function () {
  console.log(this.address().port);
});
